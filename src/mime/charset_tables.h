#pragma once

// Fixed data of the own codecs: the single-byte tables of identifiers 0-24.

#include <array>
#include <cstddef>

namespace qlx::mime::detail {

/// Unicode values of the bytes 0x80-0xFF; unassigned bytes hold U+FFFD.
using ByteTable = std::array<char16_t, 128>;

inline constexpr std::size_t kSingleByteTableCount = 25;

/// Indexed by identifier 0-24.
extern const std::array<ByteTable, kSingleByteTableCount> kSingleByteTables;

}  // namespace qlx::mime::detail
