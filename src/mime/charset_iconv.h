#pragma once

// The C library's iconv(3), as the first choice for each conversion pass.

#include <optional>
#include <string>
#include <string_view>

namespace qlx::mime::detail {

/// Converts `text` from `fromName` to `toName` (suffixes such as "//IGNORE" included) with
/// iconv; nullopt when iconv is not available (IconvAvailable()) or does not accept the
/// names. All input is
/// converted: the output grows as needed, a byte iconv rejects is skipped, an incomplete
/// sequence at the very end is dropped, and the shift state is reset at the end.
std::optional<std::string> IconvConvert(std::string_view text, const std::string& toName,
                                        const std::string& fromName);

}  // namespace qlx::mime::detail
