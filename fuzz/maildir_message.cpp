// A message file of a Maildir as the provider reads it back: MIME content, then the message's
// properties, recipients and attachments; then written again and read once more.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "providers/maildir/message_props.h"
#include "providers/maildir/mime_reader.h"
#include "providers/maildir/mime_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qlx::providers::maildir;
  NameMap names{{}};
  const MessageContent content =
      ReadMime(std::string_view(reinterpret_cast<const char*>(data), size));
  const MessageProps props = PropsFromContent(content, names);
  const MessageContent again =
      ContentFromProps(props.props, props.recipients, props.attachments, names);
  ReadMime(WriteMime(again));
  return 0;
}
