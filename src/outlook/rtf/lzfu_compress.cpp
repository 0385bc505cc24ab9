// LZFu compression: greedy longest match against the last 4095 bytes of the stream that
// starts with the pre-loaded dictionary text. A distance of 4096 would point at the write
// position, which the format reserves for the end marker.

#include <array>
#include <vector>

#include "outlook/rtf/compressed_rtf.h"
#include "outlook/rtf/compressed_rtf_format.h"

namespace qlx::outlook::rtf {
namespace {

using detail::kDictionarySize;
using detail::kMaxMatch;

constexpr std::size_t kMaxDistance = kDictionarySize - 1;
constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);

// Hash chains over two-byte keys: every candidate of a chain starts with the same two bytes.
class MatchFinder {
 public:
  explicit MatchFinder(const std::vector<std::uint8_t>& stream)
      : m_stream(stream), m_heads(65536, kNoPosition), m_previous(kDictionarySize, kNoPosition) {}

  void Insert(std::size_t pos) {
    if (pos + 1 >= m_stream.size()) {
      return;
    }
    const std::size_t key = Key(pos);
    m_previous[pos % kDictionarySize] = m_heads[key];
    m_heads[key] = pos;
  }

  // The longest earlier match for `pos` (length 0 when none of at least 2 bytes).
  std::pair<std::size_t, std::size_t> Longest(std::size_t pos) const {
    std::size_t bestLength = 0;
    std::size_t bestStart = 0;
    if (pos + 1 >= m_stream.size()) {
      return {0, 0};
    }
    const std::size_t limit = std::min(kMaxMatch, m_stream.size() - pos);
    const std::size_t oldest = pos > kMaxDistance ? pos - kMaxDistance : 0;
    for (std::size_t candidate = m_heads[Key(pos)];
         candidate != kNoPosition && candidate >= oldest && candidate < pos;
         candidate = m_previous[candidate % kDictionarySize]) {
      std::size_t length = 2;
      // Overlapping matches are fine: the decoder copies byte by byte.
      while (length < limit && m_stream[candidate + length] == m_stream[pos + length]) {
        ++length;
      }
      if (length > bestLength) {
        bestLength = length;
        bestStart = candidate;
        if (length == limit) {
          break;
        }
      }
    }
    return {bestStart, bestLength};
  }

 private:
  std::size_t Key(std::size_t pos) const { return m_stream[pos] << 8 | m_stream[pos + 1]; }

  const std::vector<std::uint8_t>& m_stream;
  std::vector<std::size_t> m_heads;
  std::vector<std::size_t> m_previous;
};

// Collects tokens in runs of eight behind their control byte.
class RunWriter {
 public:
  explicit RunWriter(std::vector<std::uint8_t>& out) : m_out(out) {}

  void Literal(std::uint8_t byte) {
    Begin();
    m_out.push_back(byte);
    End(false);
  }

  void Reference(std::size_t offset, std::size_t length) {
    Begin();
    const unsigned token = static_cast<unsigned>(offset << 4 | (length - 2));
    m_out.push_back(static_cast<std::uint8_t>(token >> 8));
    m_out.push_back(static_cast<std::uint8_t>(token));
    End(true);
  }

 private:
  void Begin() {
    if (m_count == 0) {
      m_control = m_out.size();
      m_out.push_back(0);
    }
  }
  void End(bool reference) {
    if (reference) {
      m_out[m_control] |= static_cast<std::uint8_t>(1u << m_count);
    }
    m_count = (m_count + 1) % 8;
  }

  std::vector<std::uint8_t>& m_out;
  std::size_t m_control = 0;
  int m_count = 0;
};

}  // namespace

std::vector<std::uint8_t> CompressRtf(std::string_view rtf) {
  const std::size_t preload = detail::DictionaryPreload().size();
  std::vector<std::uint8_t> stream(detail::DictionaryPreload().begin(),
                                   detail::DictionaryPreload().end());
  stream.insert(stream.end(), rtf.begin(), rtf.end());

  std::vector<std::uint8_t> out(kCompressedRtfHeaderSize);
  out.reserve(kCompressedRtfHeaderSize + rtf.size() + rtf.size() / 8 + 4);
  RunWriter writer(out);
  MatchFinder finder(stream);
  for (std::size_t pos = 0; pos < preload; ++pos) {
    finder.Insert(pos);
  }
  std::size_t pos = preload;
  while (pos < stream.size()) {
    const auto [start, length] = finder.Longest(pos);
    const std::size_t step = length >= 2 ? length : 1;
    if (length >= 2) {
      writer.Reference(start % kDictionarySize, length);
    } else {
      writer.Literal(stream[pos]);
    }
    for (std::size_t i = 0; i < step; ++i) {
      finder.Insert(pos + i);
    }
    pos += step;
  }
  writer.Reference(pos % kDictionarySize, 2);  // end marker: the write position itself
  detail::WriteHeader(out, rtf.size(), kCompressedRtfLzfu);
  return out;
}

}  // namespace qlx::outlook::rtf
