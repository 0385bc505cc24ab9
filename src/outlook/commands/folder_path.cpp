/*
 * Converts between a list of names and one path text. FolderPathText joins the names with "/" and
 * puts a "\" before any "/" or "\" inside a name. ParseFolderPath reverses this, so for example
 * {"Store", "A/B"} becomes "Store/A\/B" and parses back to the same two names.
 */
#include "outlook/commands/folder_path.h"

#include <stdexcept>

namespace qlx::outlook {

std::u16string FolderPathText(const std::vector<std::u16string>& names) {
  std::u16string text;
  for (const std::u16string& name : names) {
    if (!text.empty()) {
      text += u'/';
    }
    for (const char16_t c : name) {
      if (c == u'/' || c == u'\\') {
        text += u'\\';
      }
      text += c;
    }
  }
  return text;
}

std::vector<std::u16string> ParseFolderPath(std::u16string_view text) {
  // The list starts with one empty name. An empty text therefore yields one empty name and is
  // rejected by the check below.
  std::vector<std::u16string> names(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'/') {
      names.emplace_back();
    } else if (c == u'\\') {
      if (i + 1 == text.size() || (text[i + 1] != u'/' && text[i + 1] != u'\\')) {
        throw std::invalid_argument(
            "a \"\\\" in a folder path must be followed by \"/\" or \"\\\"");
      }
      // The pre-increment consumes the escaped character, so it is added to the current name and
      // is never treated as a separator.
      names.back() += text[++i];
    } else {
      names.back() += c;
    }
  }
  // Empty names are checked only after the whole text is parsed, so an escape error earlier in the
  // text is the one reported.
  for (const std::u16string& name : names) {
    if (name.empty()) {
      throw std::invalid_argument("a folder path has an empty name");
    }
  }
  return names;
}

}  // namespace qlx::outlook
