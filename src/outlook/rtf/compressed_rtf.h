#pragma once

// The compressed-RTF container of PR_RTF_COMPRESSED: a 16-byte little-endian header (size of
// what follows the size field, raw size, type, CRC-32) and either LZFu-compressed data or, with
// the type "MELA", the RTF as it is.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qlx::outlook::rtf {

class CompressedRtfError : public std::runtime_error {
  using runtime_error::runtime_error;
};

inline constexpr std::uint32_t kCompressedRtfLzfu = 0x75465A4C;  // "LZFu"
inline constexpr std::uint32_t kCompressedRtfMela = 0x414C454D;  // "MELA"
inline constexpr std::size_t kCompressedRtfHeaderSize = 16;

/// LZFu form: greedy longest matches in the 4096-byte dictionary.
std::vector<std::uint8_t> CompressRtf(std::string_view rtf);

/// MELA form: the header followed by the RTF unchanged.
std::vector<std::uint8_t> StoreRtfUncompressed(std::string_view rtf);

/// The RTF of either form. Throws CompressedRtfError on a short or inconsistent header, an
/// unknown type, a CRC mismatch (LZFu), a raw size the data cannot hold, data that ends
/// early or a reference that would write past the raw size. Bytes after the size the header
/// gives are ignored. Every LZFu output byte comes from one literal byte or from a 2-byte
/// reference of at most 17 bytes, so a raw size above 17/2 of the compressed data is refused
/// before anything is allocated.
std::string DecompressRtf(std::span<const std::uint8_t> data);

/// The container's CRC-32: the reflected 0xEDB88320 table, initial value 0, no final XOR.
std::uint32_t CompressedRtfCrc(std::span<const std::uint8_t> data);

}  // namespace qlx::outlook::rtf
