/*
 * Decides whether HTML content names its own character set, either by an http-equiv Content-Type
 * meta or by a meta element with a charset attribute. The head, cut out between <HEAD> and
 * </HEAD>, is searched first; failing that, the first 2048 bytes are searched. A declaration
 * outside both regions is not seen.
 */
#include "mime/mime_part_html.h"

#include <algorithm>
#include <string>

#include "mime/header_text.h"
#include "platform/ascii.h"

namespace qlx::mime::detail {

namespace {

constexpr std::size_t kLeadLength = 2048;

bool IsHtmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The http-equiv form: the region upper-cased, without double quotes and spaces.
bool HasHttpEquivContentType(std::string_view region) {
  // Only double quotes and spaces are removed, so http-equiv = "Content-Type" matches while a tab
  // inside breaks the match. The text is found anywhere in the region, not only inside a meta tag.
  std::string squeezed;
  squeezed.reserve(region.size());
  for (char c : region) {
    if (c != '"' && c != ' ') {
      squeezed.push_back(platform::ToUpperAscii(c));
    }
  }
  return squeezed.find("HTTP-EQUIV=CONTENT-TYPE") != std::string::npos;
}

// The HTML5 form: a meta element with a non-empty charset attribute.
bool HasMetaCharset(std::string_view region) {
  std::size_t from = 0;
  while (true) {
    const std::size_t found = platform::FindIgnoringAsciiCase(region.substr(from), "<META");
    if (found == std::string_view::npos) {
      return false;
    }
    // Adding 5 skips "<META"; the next character must be white space, a slash or the end.
    std::size_t pos = from + found + 5;
    from = pos;
    if (pos < region.size() && !IsHtmlSpace(region[pos]) && region[pos] != '/') {
      continue;  // another element, such as <metadata>
    }
    while (pos < region.size()) {
      while (pos < region.size() && (IsHtmlSpace(region[pos]) || region[pos] == '/')) {
        ++pos;
      }
      if (pos >= region.size() || region[pos] == '>') {
        break;
      }
      const std::size_t nameStart = pos;
      while (pos < region.size() && !IsHtmlSpace(region[pos]) && region[pos] != '=' &&
             region[pos] != '>' && region[pos] != '/') {
        ++pos;
      }
      const std::string_view name = region.substr(nameStart, pos - nameStart);
      while (pos < region.size() && IsHtmlSpace(region[pos])) {
        ++pos;
      }
      std::string_view value;
      if (pos < region.size() && region[pos] == '=') {
        ++pos;
        while (pos < region.size() && IsHtmlSpace(region[pos])) {
          ++pos;
        }
        // A quoted value runs to the matching quote or to the region's end; pos may then pass the
        // end, which the loop conditions and the final std::min catch.
        if (pos < region.size() && (region[pos] == '"' || region[pos] == '\'')) {
          const char quote = region[pos++];
          const std::size_t end = std::min(region.find(quote, pos), region.size());
          value = region.substr(pos, end - pos);
          pos = end + 1;
        } else {
          const std::size_t valueStart = pos;
          while (pos < region.size() && !IsHtmlSpace(region[pos]) && region[pos] != '>') {
            ++pos;
          }
          value = region.substr(valueStart, pos - valueStart);
        }
      }
      // <meta charset="utf-8"> counts; <meta charset=""> does not, and the scan goes on.
      if (name.size() == 7 && platform::FindIgnoringAsciiCase(name, "CHARSET") == 0 &&
          value.find_first_not_of(" \t\r\n\f") != std::string_view::npos) {
        return true;
      }
    }
    from = std::min(pos, region.size());  // past this tag, so each byte is read once
  }
}

bool Declares(std::string_view region) {
  return HasHttpEquivContentType(region) || HasMetaCharset(region);
}

}  // namespace

bool HtmlDeclaresCharset(std::string_view content) {
  const std::size_t headEnd = platform::FindIgnoringAsciiCase(content, "</HEAD>");
  if (headEnd != std::string_view::npos) {
    std::string_view head = content.substr(0, headEnd);
    const std::size_t headStart = platform::FindIgnoringAsciiCase(head, "<HEAD>");
    if (headStart != std::string_view::npos) {
      // 6 is the length of "<HEAD>". A <head> with attributes is not found, so the region then
      // starts at the content's beginning.
      head.remove_prefix(headStart + 6);
    }
    if (Declares(head)) {
      return true;
    }
  }
  return Declares(content.substr(0, kLeadLength));
}

}  // namespace qlx::mime::detail
