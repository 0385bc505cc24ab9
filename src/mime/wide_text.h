#pragma once

// UTF-16 text to and from 8-bit text in a given character set.

#include <string>
#include <string_view>

#include "mime/charsets.h"

namespace qlx::mime {

// Characters the character set cannot hold are replaced.
std::string WideToCharset(std::u16string_view text, CharsetId charset);
std::u16string CharsetToWide(std::string_view text, CharsetId charset);

// Without blanks and control characters at both ends.
std::u16string TrimWide(std::u16string_view text);

}  // namespace qlx::mime
