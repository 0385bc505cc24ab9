/*
 * Converts text between the charsets named by CharsetId through an intermediate form of big-endian
 * 16-bit units. ToUcs2 reads fixed-width units, after first turning UTF-8 into 4-byte big-endian
 * UCS-4 and UTF-7 into UCS-2, and maps single-byte codes 0x80-0xFF through a 128-entry table from
 * charset_tables. FromUcs2 goes the other way: single-byte charsets use a sorted reverse table,
 * wide ones are written by reordering and padding bytes, and UTF-8 and UTF-7 then go through their
 * own encoders. UnitWidth and IsLittleEndian give the unit layout that both directions rely on.
 */
#include "mime/charset_codecs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "mime/charset_tables.h"
#include "mime/transfer_decoders.h"

namespace qlx::mime::codecs {
namespace {

// The Base64 alphabet with ',' in place of '/', used when writing modified UTF-7; the alphabet
// used for decoding also lists '='.
constexpr std::string_view kModifiedBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+,";
constexpr std::string_view kModifiedSextetAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+,=";

// An id with no single-byte table falls back to the ISO-8859-1 table; the table is used only when
// the unit width is 1.
const detail::ByteTable& TableOf(CharsetId id) {
  return detail::kSingleByteTables[id < detail::kSingleByteTableCount ? id : kCharsetIso88591];
}

std::uint8_t Byte(std::string_view text, std::size_t n) {
  return static_cast<std::uint8_t>(text[n]);
}

void PutUnit16(std::string& out, std::uint32_t value) {
  out += static_cast<char>((value >> 8) & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

// The unit at `n` of `width` bytes; a piece cut short by the end of the text reads as 0.
std::uint32_t ReadUnit(std::string_view text, std::size_t n, int width, bool littleEndian) {
  // The caller's loop keeps n below text.size(), so the subtraction cannot wrap; 3 bytes of UCS-2
  // give a second unit of 0.
  if (text.size() - n < static_cast<std::size_t>(width)) {
    return 0;
  }
  std::uint32_t value = 0;
  for (int k = 0; k < width; ++k) {
    // In little-endian order the unit's bytes are read last to first, so FE FF read as UCS-2LE
    // gives 0xFFFE.
    const int at = littleEndian ? width - 1 - k : k;
    value = (value << 8) | Byte(text, n + static_cast<std::size_t>(at));
  }
  return value;
}

// Unicode value -> first byte 0x80-0xFF that has it, found by binary search.
class ReverseTable {
 public:
  explicit ReverseTable(const detail::ByteTable& table) {
    for (std::size_t n = 0; n < table.size(); ++n) {
      // Byte 0x80 + n maps to table[n]; sorting the (value, byte) pairs lets Find search by value,
      // and where values are equal the lowest byte comes first.
      m_entries[n] = {table[n], static_cast<std::uint8_t>(0x80 + n)};
    }
    std::sort(m_entries.begin(), m_entries.end());
  }

  // 0 when no byte has the value.
  std::uint8_t Find(char16_t value) const {
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(),
                                     std::pair<char16_t, std::uint8_t>{value, 0});
    // Every stored byte is at least 0x80, so 0 is free to mean no match.
    return it != m_entries.end() && it->first == value ? it->second : 0;
  }

 private:
  std::array<std::pair<char16_t, std::uint8_t>, 128> m_entries{};
};

bool IsUtf7RunCharacter(char c, bool modified) {
  // Letters, digits, '+' and '/' (',' when modified) continue a run; any other character ends it.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == (modified ? ',' : '/');
}

std::string EncodeBase64(std::string_view bytes, std::string_view alphabet) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t n = 0;
  for (; n + 3 <= bytes.size(); n += 3) {
    const std::uint32_t bits =
        (Byte(bytes, n) << 16) | (Byte(bytes, n + 1) << 8) | Byte(bytes, n + 2);
    out += alphabet[(bits >> 18) & 63];
    out += alphabet[(bits >> 12) & 63];
    out += alphabet[(bits >> 6) & 63];
    out += alphabet[bits & 63];
  }
  // The padding would be cut at once, so it is never written.
  if (bytes.size() - n == 2) {
    const std::uint32_t bits = (Byte(bytes, n) << 16) | (Byte(bytes, n + 1) << 8);
    out += alphabet[(bits >> 18) & 63];
    out += alphabet[(bits >> 12) & 63];
    out += alphabet[(bits >> 6) & 63];
  } else if (bytes.size() - n == 1) {
    // One leftover byte gives two characters and two give three: 00 E9 encodes as "AOk".
    const std::uint32_t bits = Byte(bytes, n) << 16;
    out += alphabet[(bits >> 18) & 63];
    out += alphabet[(bits >> 12) & 63];
  }
  return out;
}

}  // namespace

// UTF-8 counts as 4 and UTF-7 as 2 because ToUcs2 and FromUcs2 treat them as UCS-4 and UCS-2 on
// their side of the conversion.
int UnitWidth(CharsetId id) {
  switch (id) {
    case kCharsetUcs2:
    case kCharsetUtf7:
    case kCharsetModifiedUtf7:
    case kCharsetUcs2Le:
      return 2;
    case kCharsetUcs4:
    case kCharsetUtf8:
    case kCharsetUcs4Le:
      return 4;
    default:
      return 1;
  }
}

bool IsLittleEndian(CharsetId id) {
  return id == kCharsetUcs2Le || id == kCharsetUcs4Le;
}

std::string ToUcs2(std::string_view text, CharsetId from) {
  std::string decoded;
  if (from == kCharsetUtf8) {
    decoded = Utf8ToUcs4(text);
    text = decoded;
  } else if (from == kCharsetUtf7 || from == kCharsetModifiedUtf7) {
    decoded = Utf7ToUcs2(text, from == kCharsetModifiedUtf7);
    text = decoded;
  }
  const int width = UnitWidth(from);
  // Not const: a byte-order mark read the other way round flips the order for the rest of the
  // text.
  bool littleEndian = IsLittleEndian(from);
  const detail::ByteTable& table = TableOf(from);
  std::string out;
  out.reserve((text.size() / static_cast<std::size_t>(width) + 1) * 2);
  for (std::size_t n = 0; n < text.size(); n += static_cast<std::size_t>(width)) {
    std::uint32_t value = ReadUnit(text, n, width, littleEndian);
    // In wide charsets U+FEFF is dropped, and 0xFFFE switches the byte order: UCS-2 bytes FF FE 41
    // 00 yield only 00 41.
    if (width > 1 && value <= 0xFFFF) {
      if (value == 0xFEFF) {
        continue;
      }
      if (value == 0xFFFE) {
        littleEndian = !littleEndian;
        continue;
      }
    }
    if (width == 1 && value >= 0x80) {
      // Bytes below 0x80 pass through unchanged; byte 0x80 + k becomes table[k].
      value = table[value - 0x80];
    }
    PutUnit16(out, value);
  }
  return out;
}

std::string FromUcs2(std::string_view ucs2, CharsetId to) {
  const int width = UnitWidth(to);
  const bool littleEndian = IsLittleEndian(to);
  std::string out;
  out.reserve(ucs2.size() / 2 * static_cast<std::size_t>(width));
  if (width == 1) {
    const ReverseTable reverse(TableOf(to));
    for (std::size_t n = 0; n + 2 <= ucs2.size(); n += 2) {
      const char16_t unit = static_cast<char16_t>((Byte(ucs2, n) << 8) | Byte(ucs2, n + 1));
      // ASCII maps to itself; a value that no byte of the charset has becomes '_'.
      if (unit < 0x80) {
        out += static_cast<char>(unit);
        continue;
      }
      const std::uint8_t byte = reverse.Find(unit);
      out += byte != 0 ? static_cast<char>(byte) : '_';
    }
    return out;
  }
  for (std::size_t n = 0; n + 2 <= ucs2.size(); n += 2) {
    const char high = ucs2[n];
    const char low = ucs2[n + 1];
    // UCS-4 pads each unit with two zero bytes on its high side, so 00 41 becomes 00 00 00 41 in
    // big-endian order, or 41 00 00 00 in little-endian order.
    if (width == 4 && !littleEndian) {
      out += '\0';
      out += '\0';
    }
    if (littleEndian) {
      out += low;
      out += high;
    } else {
      out += high;
      out += low;
    }
    if (width == 4 && littleEndian) {
      out += '\0';
      out += '\0';
    }
  }
  // UTF-8 and UTF-7 are not little-endian, so out holds big-endian UCS-4 or UCS-2 for their
  // encoders.
  if (to == kCharsetUtf8) {
    return Ucs4ToUtf8(out);
  }
  if (to == kCharsetUtf7 || to == kCharsetModifiedUtf7) {
    return Ucs2ToUtf7(out, to == kCharsetModifiedUtf7);
  }
  return out;
}

std::string Utf8ToUcs4(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 4);
  auto put = [&out](std::uint32_t value) {
    out += static_cast<char>(value >> 24);
    out += static_cast<char>((value >> 16) & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
  };
  std::size_t n = 0;
  while (n < text.size()) {
    const std::uint8_t lead = Byte(text, n++);
    if (lead < 0x80) {
      put(lead);
      continue;
    }
    std::uint32_t value = 0;
    // The lead byte's pattern gives its payload bits; every continuation byte that follows adds
    // six more. For C3 A9 the lead gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    if ((lead & 0xE0) == 0xC0) {
      value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      value = lead & 0x07;
    } else if ((lead & 0xFC) == 0xF8) {
      value = lead & 0x03;
    } else if ((lead & 0xFE) == 0xFC) {
      value = lead & 0x01;
    }
    while (n < text.size() && (Byte(text, n) & 0xC0) == 0x80) {
      value = (value << 6) | (Byte(text, n) & 0x3F);
      ++n;
    }
    put(value);
  }
  return out;
}

std::string Ucs4ToUtf8(std::string_view ucs4) {
  static constexpr std::array<std::uint8_t, 6> kLeadMasks = {0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
  std::string out;
  out.reserve(ucs4.size());
  for (std::size_t n = 0; n + 4 <= ucs4.size(); n += 4) {
    const std::uint32_t value = (std::uint32_t{Byte(ucs4, n)} << 24) |
                                (std::uint32_t{Byte(ucs4, n + 1)} << 16) |
                                (std::uint32_t{Byte(ucs4, n + 2)} << 8) | Byte(ucs4, n + 3);
    if (value < 0x80) {
      out += static_cast<char>(value);
      continue;
    }
    // bit_width / 6 is the number of continuation bytes, and the lead takes the remaining high
    // bits: 0xE9 gives C3 A9, and 0x20AC (14 bits, two groups) gives E2 82 AC.
    const int groups = std::bit_width(value) / 6;
    out += static_cast<char>(
        (kLeadMasks[static_cast<std::size_t>(groups)] | (value >> (6 * groups))) & 0xFF);
    for (int g = groups - 1; g >= 0; --g) {
      out += static_cast<char>(0x80 | ((value >> (6 * g)) & 0x3F));
    }
  }
  return out;
}

std::string Utf7ToUcs2(std::string_view text, bool modified) {
  const char shift = modified ? '&' : '+';
  std::string out;
  out.reserve(text.size() * 2);
  std::size_t n = 0;
  while (n < text.size()) {
    const char c = text[n++];
    // Outside a shifted run, each byte becomes one unit whose high byte is 0.
    if (c != shift) {
      PutUnit16(out, static_cast<std::uint8_t>(c));
      continue;
    }
    const std::size_t start = n;
    while (n < text.size() && IsUtf7RunCharacter(text[n], modified)) {
      ++n;
    }
    const std::string_view run = text.substr(start, n - start);
    // A '-' right after the run closes it and is dropped; any other character is read next as
    // ordinary text.
    if (n < text.size() && text[n] == '-') {
      ++n;
    }
    // A shift followed by an empty run stands for the shift character itself: "+-" gives "+", and
    // "&-" gives "&" when modified.
    if (run.empty()) {
      PutUnit16(out, static_cast<std::uint8_t>(shift));
      continue;
    }
    const std::string bytes =
        modified ? DecodeSextets(run, kModifiedSextetAlphabet) : DecodeBase64Text(run);
    // Decoded bytes are kept only as whole 16-bit units; an odd count makes the shift and the run
    // be copied literally as ASCII units.
    if (bytes.size() % 2 == 0) {
      out += bytes;
      continue;
    }
    PutUnit16(out, static_cast<std::uint8_t>(shift));
    for (const char r : run) {
      PutUnit16(out, static_cast<std::uint8_t>(r));
    }
  }
  return out;
}

std::string Ucs2ToUtf7(std::string_view ucs2, bool modified) {
  const char shift = modified ? '&' : '+';
  const std::string_view alphabet = modified ? kModifiedBase64Alphabet : kBase64Alphabet;
  // A unit is plain ASCII when its high byte is 0 and its low byte is below 0x80; every other unit
  // goes into a Base64 run.
  auto isAscii = [&](std::size_t n) { return ucs2[n] == 0 && Byte(ucs2, n + 1) < 0x80; };
  std::string out;
  out.reserve(ucs2.size());
  std::size_t n = 0;
  while (n + 2 <= ucs2.size()) {
    if (isAscii(n)) {
      const char c = ucs2[n + 1];
      out += c;
      // A literal shift character is written followed by '-', which Utf7ToUcs2 reads back as that
      // character.
      if (c == shift) {
        out += '-';
      }
      n += 2;
      continue;
    }
    const std::size_t start = n;
    // Consecutive non-ASCII units are encoded together without padding and closed with '-', so
    // U+00E9 becomes "+AOk-".
    while (n + 2 <= ucs2.size() && !isAscii(n)) {
      n += 2;
    }
    out += shift;
    out += EncodeBase64(ucs2.substr(start, n - start), alphabet);
    out += '-';
  }
  return out;
}

}  // namespace qlx::mime::codecs
