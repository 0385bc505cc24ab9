#pragma once

// Small views on header text shared by the header and part parsers: they look at header
// names and parameters without copying lines that can be megabytes long.

#include <cstddef>
#include <string_view>

namespace qlx::mime::detail {

/// Without bytes of code 32 or below at its end.
constexpr std::string_view TrimRightView(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) {
    text.remove_suffix(1);
  }
  return text;
}

/// Without bytes of code 32 or below at both ends.
constexpr std::string_view TrimView(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) {
    text.remove_prefix(1);
  }
  return TrimRightView(text);
}

}  // namespace qlx::mime::detail
