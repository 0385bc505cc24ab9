#pragma once

// UTF-8 and UTF-16 conversions of the translator. Malformed input never fails: each bad
// sequence becomes U+FFFD.

#include <string>
#include <string_view>

namespace qlx::i18n {

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace qlx::i18n
