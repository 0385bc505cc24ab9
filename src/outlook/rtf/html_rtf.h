#pragma once

// HTML carried inside RTF (\fromhtml1): the tags in {\*\htmltagN ...} groups that RTF readers
// skip, the text between them as RTF text, and RTF-only renderings of line breaks and
// character references between \htmlrtf and \htmlrtf0, which HTML readers skip.

#include <optional>
#include <string>
#include <string_view>

namespace qlx::outlook::rtf {

/// The RTF form of 8-bit HTML whose bytes are in `codePage`. Taking the HTML back out with
/// DecapsulateHtmlFromRtf gives every byte back unchanged.
std::string EncapsulateHtmlInRtf(std::string_view html8bit, int codePage);

struct EncapsulatedHtml {
  std::string html;
  int codePage = 1252;  // the document's \ansicpg (1252 when it names none)
};

/// The HTML of an RTF document with \fromhtml1 and the code page its bytes are in; nothing
/// for any other document. \'hh gives its byte; \uN, which has no byte of its own in the
/// page, gives a numeric character reference "&#N;" (a UTF-16 pair as one code point), or
/// its UTF-8 bytes when the page is 65001.
std::optional<EncapsulatedHtml> ReadEncapsulatedHtml(std::string_view rtf);

/// The HTML bytes of ReadEncapsulatedHtml.
std::optional<std::string> DecapsulateHtmlFromRtf(std::string_view rtf);

}  // namespace qlx::outlook::rtf
