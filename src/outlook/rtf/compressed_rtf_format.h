#pragma once

// What compressor and decompressor share: the pre-loaded LZFu dictionary and the header layout.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qlx::outlook::rtf::detail {

inline constexpr std::size_t kDictionarySize = 4096;
inline constexpr std::size_t kMaxMatch = 17;  // 4 length bits + 2
// A function rather than an inline variable: in the clang 14 AddressSanitizer build, linked from
// the static library, the variable's copy in use gave a broken view (a length_error on copy).
constexpr std::string_view DictionaryPreload() {
  return "{\\rtf1\\ansi\\mac\\deff0\\deftab720{\\fonttbl;}{\\f0\\fnil \\froman \\fswiss \\fmodern "
         "\\fscript \\fdecor MS Sans SerifSymbolArialTimes New "
         "RomanCourier{\\colortbl\\red0\\green0"
         "\\blue0\r\n\\par \\pard\\plain\\f0\\fs20\\b\\i\\u\\tab\\tx";
}
static_assert(DictionaryPreload().size() == 207);

inline std::uint32_t ReadLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline void WriteLe32(std::uint8_t* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    p[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// Fills the header of `out`, whose first 16 bytes are reserved and whose rest is the data.
void WriteHeader(std::vector<std::uint8_t>& out, std::size_t rawSize, std::uint32_t type);

}  // namespace qlx::outlook::rtf::detail
