/*
 * Converts between UTF-16 and 8-bit character sets. UTF-8 goes through the platform UTF routines
 * directly; every other set goes through a big-endian UCS-2 byte string handed to ConvertText.
 */
#include "mime/wide_text.h"

#include "platform/utf.h"

namespace qlx::mime {

std::string WideToCharset(std::u16string_view text, CharsetId charset) {
  if (charset == kCharsetUtf8) {
    return platform::Utf16ToUtf8(text);
  }
  std::string ucs2;
  ucs2.reserve(text.size() * 2);
  for (const char16_t unit : text) {
    // The high byte comes first: U+00E9 becomes bytes 0x00, 0xE9. Surrogates pass through as two
    // separate units.
    ucs2 += static_cast<char>(unit >> 8);
    ucs2 += static_cast<char>(unit & 0xFF);
  }
  return ConvertText(ucs2, kCharsetUcs2, charset);
}

std::u16string CharsetToWide(std::string_view text, CharsetId charset) {
  if (charset == kCharsetUtf8) {
    return platform::Utf8ToUtf16(text);
  }
  const std::string ucs2 = ConvertText(text, charset, kCharsetUcs2);
  std::u16string result;
  result.reserve(ucs2.size() / 2);
  // An odd final byte has no partner and is dropped.
  for (std::size_t i = 0; i + 1 < ucs2.size(); i += 2) {
    result += static_cast<char16_t>((static_cast<unsigned char>(ucs2[i]) << 8) |
                                    static_cast<unsigned char>(ucs2[i + 1]));
  }
  return result;
}

std::u16string TrimWide(std::u16string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  // Every unit up to U+0020 counts as blank, control characters included.
  while (begin < end && text[begin] <= u' ') {
    ++begin;
  }
  while (end > begin && text[end - 1] <= u' ') {
    --end;
  }
  return std::u16string(text.substr(begin, end - begin));
}

}  // namespace qlx::mime
