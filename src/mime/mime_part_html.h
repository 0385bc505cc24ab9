#pragma once

// Whether an HTML body names its own character set, in which case its bytes are kept.

#include <string_view>

namespace qlx::mime::detail {

/// True when the head (the text between <head> and </head>, when there is a </head>) or
/// the first 2048 bytes hold a <meta http-equiv="Content-Type" ...> or a <meta charset=...>.
bool HtmlDeclaresCharset(std::string_view content);

}  // namespace qlx::mime::detail
