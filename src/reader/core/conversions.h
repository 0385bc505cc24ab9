#pragma once

// The fixed points where the reader turns 8-bit text into UTF-16 and back.

#include <string>
#include <string_view>

namespace qlx::reader {

/// Decodes UTF-8 into UTF-16 with the reader's own decoder: overlong forms are accepted, a
/// sequence cut short by the end of the text is dropped, and a malformed sequence or a value
/// above U+FFFF makes the whole text go through the system code page instead.
std::u16string Utf8ToWide(std::string_view bytes);

/// Encodes every UTF-16 code unit on its own (1, 2 or 3 bytes): a surrogate pair becomes two
/// three-byte sequences.
std::string WideToUtf8(std::u16string_view text);

/// 8-bit text in the system code page as UTF-16. A UTF-8 system code page decodes characters
/// beyond U+FFFF as surrogate pairs and malformed bytes as U+FFFD.
std::u16string SystemToWide(std::string_view bytes);

/// UTF-16 text in the system code page; characters it cannot hold are replaced.
std::string WideToSystem(std::u16string_view text);

/// "display name <address>", or the address alone when the mailbox has no display name.
std::string FormatMailbox(std::string_view mailbox);

}  // namespace qlx::reader
