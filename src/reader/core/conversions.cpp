/*
 * Converts between 8-bit text and UTF-16 for the reader. UTF-8 goes through a strict local
 * decoder, and when that decoder refuses the text, the whole text goes through the system code
 * page instead. The system-code-page conversions in both directions are handed to the mime charset
 * functions.
 */
#include "reader/core/conversions.h"

#include <optional>

#include "mime/charsets.h"
#include "mime/email_addr.h"
#include "mime/wide_text.h"
#include "platform/utf.h"

namespace qlx::reader {
namespace {

// The reader's UTF-8 decoder; nothing when the text must fall back.
std::optional<std::u16string> DecodeUtf8Strict(std::string_view bytes) {
  std::u16string result;
  result.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      result += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    int follow = 0;
    char32_t value = 0;
    // The lead byte sets how many continuation bytes follow and which payload bits it carries. A
    // stray continuation byte (0x80–0xBF) or a byte from 0xF8 to 0xFF rejects the text.
    if (lead >= 0xC0 && lead <= 0xDF) {
      follow = 1;
      value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      follow = 2;
      value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
      follow = 3;
      value = lead & 0x07;
    } else {
      return std::nullopt;
    }
    // For example, "A" E2 82 has size 3: at i=1, 1+2 >= 3, so the tail is checked and dropped, and
    // "A" is returned.
    if (i + static_cast<std::size_t>(follow) >= bytes.size()) {
      // Cut short by the end of the text: the rest is dropped without an error, once the
      // bytes that are there have been checked.
      for (std::size_t k = i + 1; k < bytes.size(); ++k) {
        if ((static_cast<unsigned char>(bytes[k]) & 0xC0) != 0x80)
          return std::nullopt;
      }
      break;
    }
    for (int k = 1; k <= follow; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80)
        return std::nullopt;
      // Each continuation adds six payload bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. Overlong
      // forms pass, so C1 81 gives 'A'.
      value = (value << 6) | (next & 0x3F);
    }
    if (value > 0xFFFF)
      return std::nullopt;
    result += static_cast<char16_t>(value);
    i += static_cast<std::size_t>(follow) + 1;
  }
  return result;
}

}  // namespace

std::u16string SystemToWide(std::string_view bytes) {
  return mime::CharsetToWide(bytes, mime::SystemCharset());
}

std::string WideToSystem(std::u16string_view text) {
  return mime::WideToCharset(text, mime::SystemCharset());
}

std::u16string Utf8ToWide(std::string_view bytes) {
  // Decoding is all or nothing: one bad sequence sends the valid parts through the system code
  // page too.
  if (std::optional<std::u16string> decoded = DecodeUtf8Strict(bytes))
    return *std::move(decoded);
  return SystemToWide(bytes);
}

std::string WideToUtf8(std::u16string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char16_t unit : text)
    platform::AppendUtf8(result, unit);
  return result;
}

std::string FormatMailbox(std::string_view mailbox) {
  const std::string name = mime::GetEmailDesc(mailbox);
  const std::string address = mime::GetEmailAddr(mailbox);
  return name.empty() ? address : name + " <" + address + ">";
}

}  // namespace qlx::reader
