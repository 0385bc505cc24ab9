#pragma once

// Small views on header text shared by the header and part parsers: they look at header
// names and parameters without copying lines that can be megabytes long.

#include <cstddef>
#include <string_view>

namespace qlx::mime::detail {

constexpr char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

/// True when `text` begins with `prefix`, ASCII letters compared without regard to case.
constexpr bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (UpperAscii(text[i]) != UpperAscii(prefix[i])) {
      return false;
    }
  }
  return true;
}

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
