#pragma once

// Plain text of an RTF document.

#include <string>
#include <string_view>

namespace qlx::outlook::rtf {

/// The readable text of `rtf` as UTF-16. \par, \line, \sect, \page and \row end a line with
/// CR LF, \tab and \cell give a tab; \'hh bytes are decoded through the code page of the
/// current font's \fcharset, else the document's \ansicpg (1252 when absent); \uN is taken
/// with its \ucN fallback characters skipped. Font and colour tables, style sheet, document
/// information, pictures, objects, headers, footers, field instructions and every {\* ...}
/// destination are skipped, and so are \htmlrtf runs. A document with \fromhtml1 reads as the
/// text of the HTML it carries. Never recurses on nesting; the text is at most a small
/// multiple of the input's length.
std::u16string RtfToText(std::string_view rtf);

}  // namespace qlx::outlook::rtf
