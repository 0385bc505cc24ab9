#pragma once

// ASCII letter case and hexadecimal digits, whatever the locale: protocol names, header
// fields, tags and escapes are ASCII, and a locale's case rules (a Turkish dotless i) must not
// change how they compare. Header-only so that any library may use it without linking.

#include <cstddef>
#include <string>
#include <string_view>

namespace qlx::platform {

inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";
inline constexpr char kLowerHexDigits[] = "0123456789abcdef";

constexpr char ToLowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char ToUpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string ToLowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    c = ToLowerAscii(c);
  }
  return lower;
}

inline std::string ToUpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    c = ToUpperAscii(c);
  }
  return upper;
}

constexpr bool EqualsIgnoringAsciiCase(std::string_view first, std::string_view second) {
  if (first.size() != second.size()) {
    return false;
  }
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (ToLowerAscii(first[i]) != ToLowerAscii(second[i])) {
      return false;
    }
  }
  return true;
}

constexpr bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// Where `needle` first stands in `text` at or after `from`, letter case aside; npos if nowhere.
constexpr std::size_t FindIgnoringAsciiCase(std::string_view text, std::string_view needle,
                                            std::size_t from = 0) {
  for (std::size_t at = from; at <= text.size() && needle.size() <= text.size() - at; ++at) {
    if (StartsWithIgnoringAsciiCase(text.substr(at), needle)) {
      return at;
    }
  }
  return std::string_view::npos;
}

// The value of one hexadecimal digit of either case, or -1. Works on any character type, so
// UTF-16 text needs no narrowing first.
template <typename Char>
constexpr int HexDigitValue(Char c) {
  if (c >= Char('0') && c <= Char('9')) {
    return static_cast<int>(c - Char('0'));
  }
  if (c >= Char('a') && c <= Char('f')) {
    return static_cast<int>(c - Char('a')) + 10;
  }
  if (c >= Char('A') && c <= Char('F')) {
    return static_cast<int>(c - Char('A')) + 10;
  }
  return -1;
}

// "%XX" gives the byte it names; a "%" without two hexadecimal digits after it stays as it is.
inline std::string PercentDecode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int high = text[i] == '%' && i + 2 < text.size() ? HexDigitValue(text[i + 1]) : -1;
    const int low = high >= 0 ? HexDigitValue(text[i + 2]) : -1;
    if (low >= 0) {
      bytes.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      bytes.push_back(text[i]);
    }
  }
  return bytes;
}

}  // namespace qlx::platform
