/*
 * Looks up inline resources by content id, comparing names while ignoring ASCII letter case and
 * returning the first match in map order.
 */
#include "reader/core/viewer_document.h"

#include "mime/text_utils.h"
#include "platform/ascii.h"

namespace qlx::reader {

const InlineEntry* FindInline(const std::vector<InlineEntry>& map, std::string_view name) {
  const std::string wanted = platform::ToUpperAscii(name);
  for (const auto& entry : map) {
    if (entry.Name.size() == name.size() && platform::ToUpperAscii(entry.Name) == wanted)
      return &entry;
  }
  return nullptr;
}

}  // namespace qlx::reader
