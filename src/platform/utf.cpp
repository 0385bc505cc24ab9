/*
 * Converts between UTF-8, UTF-16 and code points; the whole-text conversions are built on
 * DecodeUtf8 and the two Append functions.
 */
#include "platform/utf.h"

#include <cstdint>

namespace qlx::platform {

void AppendUtf8(std::string& out, char32_t cp) {
  // Picks the shortest form by range: U+00E9 is written as 0xC3 0xA9.
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // Beyond the BMP, a surrogate pair carries the remaining 20 bits: U+1F600 becomes 0xD83D
    // 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 | (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
  }
}

std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& cp) {
  // Reads text[pos] without checking, so callers must pass a pos below text.size().
  const auto lead = static_cast<std::uint8_t>(text[pos]);
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  // Lead bytes 0xC0, 0xC1 and 0xF5 and above give length 0, since they can only begin overlong
  // forms or values above U+10FFFF.
  const std::size_t length = lead >= 0xF0 && lead < 0xF5   ? 4
                             : lead >= 0xE0 && lead < 0xF0 ? 3
                             : lead >= 0xC2 && lead < 0xE0 ? 2
                                                           : 0;
  if (length == 0 || text.size() - pos < length) {
    return 0;
  }
  char32_t value = lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[pos + i]);
    if ((next & 0xC0) != 0x80) {
      return 0;
    }
    value = (value << 6) | (next & 0x3F);
  }
  // Rejects encodings longer than needed: 0xE0 0x80 0x80 decodes to 0, which is below the 0x800
  // that a three-byte form needs.
  const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  cp = value;
  return length;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // Only a high surrogate directly followed by a low one is combined; either half alone falls to
    // the replacement below.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacementCharacter;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = kReplacementCharacter;
    const std::size_t length = DecodeUtf8(text, pos, cp);
    AppendUtf16(out, length == 0 ? kReplacementCharacter : cp);
    // A bad byte advances by one, so each bad byte yields its own U+FFFD: a three-byte lead
    // followed by a single continuation byte and then the end gives two.
    pos += length == 0 ? 1 : length;
  }
  return out;
}

}  // namespace qlx::platform
