#pragma once

// UTF-16 text to and from 8-bit text in a code page; code page 0 is the system's.

#include <string>
#include <string_view>

namespace qlx::outlook {

/// `codePage` when it is at least 1; otherwise the number of the system code page: the one the
/// process set, else 65001 for a UTF-8 locale, else 0 (a locale codeset without a number).
int EffectiveCodePage(int codePage);

/// The text in `codePage` (the system code page when it is below 1); characters the page cannot
/// hold are replaced.
std::string WideToCodePage(std::u16string_view text, int codePage);

/// 8-bit text in the system code page as UTF-16.
std::u16string SystemToWideText(std::string_view bytes);

}  // namespace qlx::outlook
