#include "reader/core/conversions.h"

#include <optional>

#include "mime/charsets.h"
#include "mime/email_addr.h"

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
      value = (value << 6) | (next & 0x3F);
    }
    if (value > 0xFFFF)
      return std::nullopt;
    result += static_cast<char16_t>(value);
    i += static_cast<std::size_t>(follow) + 1;
  }
  return result;
}

void AppendUtf8(std::string& out, char32_t value) {
  if (value < 0x80) {
    out += static_cast<char>(value);
  } else if (value < 0x800) {
    out += static_cast<char>(0xC0 | (value >> 6));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    out += static_cast<char>(0xE0 | (value >> 12));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (value >> 18));
    out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  }
}

// Well-formed UTF-8 to UTF-16 as the platform's multi-byte conversion does it.
std::u16string DecodeUtf8Lenient(std::string_view bytes) {
  std::u16string result;
  result.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    int follow = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      result += static_cast<char16_t>(lead);
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      follow = 1, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      follow = 2, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      follow = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
      result += u'\uFFFD';
      ++i;
      continue;
    }
    int taken = 0;
    while (taken < follow && i + 1 + taken < bytes.size() &&
           (static_cast<unsigned char>(bytes[i + 1 + taken]) & 0xC0) == 0x80) {
      value = (value << 6) | (static_cast<unsigned char>(bytes[i + 1 + taken]) & 0x3F);
      ++taken;
    }
    i += 1 + static_cast<std::size_t>(taken);
    if (taken < follow || value < minimum || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF)) {
      result += u'\uFFFD';
    } else if (value >= 0x10000) {
      value -= 0x10000;
      result += static_cast<char16_t>(0xD800 + (value >> 10));
      result += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
    } else {
      result += static_cast<char16_t>(value);
    }
  }
  return result;
}

}  // namespace

std::u16string SystemToWide(std::string_view bytes) {
  const mime::CharsetId system = mime::SystemCharset();
  if (system == mime::kCharsetUtf8)
    return DecodeUtf8Lenient(bytes);
  const std::string ucs2 = mime::ConvertText(bytes, system, mime::kCharsetUcs2);
  std::u16string result;
  result.reserve(ucs2.size() / 2);
  for (std::size_t i = 0; i + 1 < ucs2.size(); i += 2) {
    result += static_cast<char16_t>((static_cast<unsigned char>(ucs2[i]) << 8) |
                                    static_cast<unsigned char>(ucs2[i + 1]));
  }
  return result;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      AppendUtf8(result, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(result, 0xFFFD);
    } else {
      AppendUtf8(result, unit);
    }
  }
  return result;
}

std::string WideToSystem(std::u16string_view text) {
  const mime::CharsetId system = mime::SystemCharset();
  if (system == mime::kCharsetUtf8)
    return Utf16ToUtf8(text);
  std::string ucs2;
  ucs2.reserve(text.size() * 2);
  for (const char16_t unit : text) {
    ucs2 += static_cast<char>(unit >> 8);
    ucs2 += static_cast<char>(unit & 0xFF);
  }
  return mime::ConvertText(ucs2, mime::kCharsetUcs2, system);
}

std::u16string Utf8ToWide(std::string_view bytes) {
  if (std::optional<std::u16string> decoded = DecodeUtf8Strict(bytes))
    return *std::move(decoded);
  return SystemToWide(bytes);
}

std::string WideToUtf8(std::u16string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char16_t unit : text)
    AppendUtf8(result, unit);
  return result;
}

std::string FormatMailbox(std::string_view mailbox) {
  const std::string name = mime::GetEmailDesc(mailbox);
  const std::string address = mime::GetEmailAddr(mailbox);
  return name.empty() ? address : name + " <" + address + ">";
}

}  // namespace qlx::reader
