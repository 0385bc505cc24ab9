/*
 * Turns mail transfer encodings back into bytes and never reports an error. Alphabet lookups go
 * through a 256-entry table of positions. The streaming base64 decoder builds its table once,
 * writes straight into the caller's string and carries up to three sextets from one Add call to
 * the next until Finish flushes them. Uuencoded and xxencoded lines share DecodeLine, which reads
 * the length character, cuts and pads the data and passes it to DecodeSextets.
 */
#include "mime/transfer_decoders.h"

#include <array>
#include <cstdint>

#include "mime/text_utils.h"
#include "platform/ascii.h"

namespace qlx::mime {
namespace {

constexpr int kNotInAlphabet = -1;
constexpr int kPadding = 64;

// Byte -> zero-based position of its first occurrence in the alphabet.
using AlphabetIndex = std::array<int, 256>;

AlphabetIndex IndexAlphabet(std::string_view alphabet) {
  AlphabetIndex index;
  index.fill(kNotInAlphabet);
  // Walking from the end lets lower positions overwrite higher ones, so a byte listed twice maps
  // to its first position.
  for (std::size_t n = alphabet.size(); n-- > 0;) {
    index[static_cast<unsigned char>(alphabet[n])] = static_cast<int>(n);
  }
  return index;
}

int Position(const AlphabetIndex& index, char c) {
  return index[static_cast<unsigned char>(c)];
}

std::string DecodeLine(std::string_view line, std::string_view alphabet, bool tableIsHeader) {
  const std::string upper = platform::ToUpperAscii(Trim(line));
  if (upper.empty() || upper.starts_with("BEGIN") || upper.starts_with("END") ||
      (tableIsHeader && upper.starts_with("TABLE"))) {
    return {};
  }
  const std::size_t declared = alphabet.find(line.front());
  if (declared == std::string_view::npos) {
    return {};
  }
  // These are the characters that carry the declared byte count: four per full three bytes, two
  // for one leftover byte and three for two. For 4 bytes that is 4+2 = 6 characters. DecodeSextets
  // then gives exactly 4 bytes, since positions 7 and 8 lie past the end and count as padding.
  const std::size_t count =
      declared / 3 * 4 + (declared % 3 == 1 ? 2 : 0) + (declared % 3 == 2 ? 3 : 0);
  std::string data(line.substr(1, count));
  if (data.empty()) {
    return {};
  }
  data.resize(count, ' ');
  return DecodeSextets(data, alphabet);
}

}  // namespace

std::string DecodeQpText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t n = 0;
  while (n < text.size()) {
    const char c = text[n];
    if (c != '=') {
      out += c;
      ++n;
      continue;
    }
    // An "=" with at most one byte after it ends decoding, and those bytes are dropped.
    if (text.size() - n < 3) {
      break;
    }
    const char next = text[n + 1];
    if (next == '\n' || next == '\r') {
      n += 2;
      const char pair = next == '\n' ? '\r' : '\n';
      if (n < text.size() && text[n] == pair) {
        ++n;
      }
      continue;
    }
    const int high = platform::HexDigitValue(next);
    const int low = platform::HexDigitValue(text[n + 2]);
    if (high < 0 || low < 0) {
      out += '=';
      ++n;
      continue;
    }
    out += static_cast<char>(high * 16 + low);
    n += 3;
  }
  return out;
}

void Base64Decoder::Add(std::string_view piece) {
  static const AlphabetIndex index = IndexAlphabet(kBase64Alphabet);
  // At most three bytes for every four characters, counting those still pending.
  m_out.resize(m_used + (piece.size() + 4) / 4 * 3);
  char* o = m_out.data() + m_used;
  const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
  const auto* const end = p + piece.size();
  while (p < end) {
    // Whole groups of four alphabet characters are the common case: decode them at once.
    if (m_pending == 0 && end - p >= 4) {
      const int a = index[p[0]], b = index[p[1]], c = index[p[2]], d = index[p[3]];
      // Positions are non-negative and kNotInAlphabet is -1, so the OR is negative exactly when
      // one of the four bytes is outside the alphabet. In that case the path below takes a single
      // byte, and the fast path is tried again once no sextets are pending.
      if ((a | b | c | d) >= 0) {
        const auto group = static_cast<std::uint32_t>(a << 18 | b << 12 | c << 6 | d);
        o[0] = static_cast<char>(group >> 16);
        o[1] = static_cast<char>(group >> 8);
        o[2] = static_cast<char>(group);
        o += 3;
        p += 4;
        continue;
      }
    }
    const int value = index[*p++];
    if (value == kNotInAlphabet) {
      continue;
    }
    m_bits = (m_bits << 6) | static_cast<std::uint32_t>(value);
    if (++m_pending == 4) {
      o[0] = static_cast<char>(m_bits >> 16);
      o[1] = static_cast<char>(m_bits >> 8);
      o[2] = static_cast<char>(m_bits);
      o += 3;
      m_bits = 0;
      m_pending = 0;
    }
  }
  m_used = static_cast<std::size_t>(o - m_out.data());
  m_out.resize(m_used);
}

void Base64Decoder::Finish() {
  // Three leftover sextets hold 18 bits, whose top 16 make two bytes; two hold 12 bits, enough for
  // one byte. A single sextet is too short for a byte and is dropped.
  if (m_pending == 3) {
    m_out += static_cast<char>(m_bits >> 10);
    m_out += static_cast<char>(m_bits >> 2);
  } else if (m_pending == 2) {
    m_out += static_cast<char>(m_bits >> 4);
  }
  m_used = m_out.size();
  m_bits = 0;
  m_pending = 0;
}

std::string DecodeBase64Text(std::string_view text) {
  std::string out;
  Base64Decoder decoder(out);
  decoder.Add(text);
  decoder.Finish();
  return out;
}

std::string DecodeSextets(std::string_view text, std::string_view alphabet) {
  const AlphabetIndex index = IndexAlphabet(alphabet);
  // Past the end gives padding. A byte outside the alphabet gives 0 instead of being skipped, so
  // groups stay aligned to byte positions.
  auto valueAt = [&](std::size_t n) {
    if (n >= text.size()) {
      return kPadding;
    }
    const int value = Position(index, text[n]);
    return value == kNotInAlphabet ? 0 : value;
  };
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  for (std::size_t n = 0; n < text.size(); n += 4) {
    const int d1 = valueAt(n);
    const int d2 = valueAt(n + 1);
    const int d3 = valueAt(n + 2);
    const int d4 = valueAt(n + 3);
    out += static_cast<char>(((d1 << 2) | ((d2 >> 4) & 3)) & 0xFF);
    if (d3 != kPadding) {
      out += static_cast<char>(((d2 << 4) | ((d3 >> 2) & 15)) & 0xFF);
      if (d4 != kPadding) {
        out += static_cast<char>(((d3 << 6) | (d4 & 63)) & 0xFF);
      }
    }
  }
  return out;
}

std::string DecodeUuLine(std::string_view line) {
  // Only uuencode treats "table" lines as headers; DecodeXxLine decodes them as data.
  return DecodeLine(line, kUuAlphabet, true);
}

std::string DecodeXxLine(std::string_view line) {
  return DecodeLine(line, kXxAlphabet, false);
}

}  // namespace qlx::mime
