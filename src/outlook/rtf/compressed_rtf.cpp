/*
 * Reads and writes the compressed-RTF container. DecompressRtf checks the 16-byte header's size
 * and type, and for LZFu the CRC. It then either copies the stored bytes or runs Decompress over a
 * 4096-byte ring dictionary seeded with the shared preload text. WriteHeader fills the reserved
 * header of a buffer whose body is already written, so the CRC covers the finished data. Every
 * failure is a thrown CompressedRtfError.
 */
#include "outlook/rtf/compressed_rtf.h"

#include <algorithm>
#include <array>
#include <limits>

#include "outlook/rtf/compressed_rtf_format.h"

namespace qlx::outlook::rtf {
namespace {

using detail::kDictionarySize;
using detail::ReadLe32;

// Table-driven CRC-32: each entry is byte i shifted out eight times through the reflected
// polynomial, so the main loop handles a whole byte per lookup.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) {
      c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    table[i] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Refuses any size that would overflow a 32-bit field once the 16 header bytes are added. The
// value returned is the size itself, not size plus header.
std::uint32_t CheckedSize(std::size_t size) {
  if (size > std::numeric_limits<std::uint32_t>::max() - kCompressedRtfHeaderSize) {
    throw CompressedRtfError("RTF too large for the compressed-RTF format");
  }
  return static_cast<std::uint32_t>(size);
}

// Each control byte's bits, lowest first, say whether the next token is a literal byte (0) or a
// 2-byte reference (1). Output and dictionary advance together in put, so references can reach
// earlier output as well as the preload. The preload fills positions 0 to 206, so writing starts
// at 207.
std::string Decompress(std::span<const std::uint8_t> in, std::size_t rawSize) {
  std::array<std::uint8_t, kDictionarySize> dictionary{};
  std::copy(detail::DictionaryPreload().begin(), detail::DictionaryPreload().end(),
            dictionary.begin());
  std::size_t writePos = detail::DictionaryPreload().size();
  std::string out;
  out.reserve(rawSize);
  const auto put = [&](std::uint8_t byte) {
    // Keeps a reference from growing the output past the header's raw size; with the size check in
    // DecompressRtf, this bounds the memory used.
    if (out.size() == rawSize) {
      throw CompressedRtfError("compressed RTF: data runs past its raw size");
    }
    out.push_back(static_cast<char>(byte));
    dictionary[writePos] = byte;
    writePos = (writePos + 1) % kDictionarySize;
  };
  std::size_t pos = 0;
  while (pos < in.size()) {
    const std::uint8_t control = in[pos++];
    for (int bit = 0; bit < 8; ++bit) {
      if (pos == in.size()) {
        // The last run need not fill its control byte when the end marker is left out.
        break;
      }
      if ((control & (1u << bit)) == 0) {
        put(in[pos++]);
        continue;
      }
      if (pos + 2 > in.size()) {
        throw CompressedRtfError("compressed RTF: reference cut short");
      }
      // The token is big-endian: its top 12 bits are the dictionary offset and its low 4 bits the
      // length minus 2, so lengths run from 2 to 17. For example, bytes 0x0C 0xF3 give offset 0xCF
      // = 207 and length 3 + 2 = 5.
      const unsigned token = static_cast<unsigned>(in[pos]) << 8 | in[pos + 1];
      pos += 2;
      const std::size_t offset = token >> 4;
      const std::size_t length = (token & 15) + 2;
      // A reference pointing at the current write position is the end marker; any input after it
      // is ignored.
      if (offset == writePos) {
        pos = in.size();
        break;
      }
      // Byte by byte: a reference may overlap the bytes it is writing.
      for (std::size_t i = 0; i < length; ++i) {
        // The modulo wraps reads around the ring, just as writePos wraps in put.
        put(dictionary[(offset + i) % kDictionarySize]);
      }
    }
  }
  // Data that stops early, with or without an end marker, is refused.
  if (out.size() != rawSize) {
    throw CompressedRtfError("compressed RTF: data ends before its raw size");
  }
  return out;
}

}  // namespace

namespace detail {

void WriteHeader(std::vector<std::uint8_t>& out, std::size_t rawSize, std::uint32_t type) {
  const std::uint32_t size = CheckedSize(out.size());
  // The size field counts everything after itself, hence the 4 taken off the whole buffer length.
  WriteLe32(out.data(), size - 4);
  WriteLe32(out.data() + 4, CheckedSize(rawSize));
  WriteLe32(out.data() + 8, type);
  const std::span<const std::uint8_t> body(out.data() + kCompressedRtfHeaderSize,
                                           out.size() - kCompressedRtfHeaderSize);
  // Only LZFu data carries a CRC; MELA data stores 0 there.
  WriteLe32(out.data() + 12, type == kCompressedRtfLzfu ? CompressedRtfCrc(body) : 0);
}

}  // namespace detail

// Initial value 0 and no final XOR, the same form DecompressRtf compares with the header field.
std::uint32_t CompressedRtfCrc(std::span<const std::uint8_t> data) {
  std::uint32_t crc = 0;
  for (const std::uint8_t byte : data) {
    crc = kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  }
  return crc;
}

std::vector<std::uint8_t> StoreRtfUncompressed(std::string_view rtf) {
  std::vector<std::uint8_t> out(kCompressedRtfHeaderSize + rtf.size());
  std::copy(rtf.begin(), rtf.end(), out.begin() + kCompressedRtfHeaderSize);
  detail::WriteHeader(out, rtf.size(), kCompressedRtfMela);
  return out;
}

std::string DecompressRtf(std::span<const std::uint8_t> data) {
  if (data.size() < kCompressedRtfHeaderSize) {
    throw CompressedRtfError("compressed RTF: header cut short");
  }
  const std::size_t compressedSize = ReadLe32(data.data());
  const std::size_t rawSize = ReadLe32(data.data() + 4);
  const std::uint32_t type = ReadLe32(data.data() + 8);
  const std::uint32_t crc = ReadLe32(data.data() + 12);
  // The size field excludes its own 4 bytes, so it must cover at least the other 12 header bytes
  // and no more than the data holds. Trailing bytes beyond it fall outside body.
  if (compressedSize < kCompressedRtfHeaderSize - 4 || compressedSize > data.size() - 4) {
    throw CompressedRtfError("compressed RTF: size field does not fit the data");
  }
  const std::span<const std::uint8_t> body =
      data.subspan(kCompressedRtfHeaderSize, compressedSize + 4 - kCompressedRtfHeaderSize);
  if (type == kCompressedRtfMela) {
    if (rawSize > body.size()) {
      throw CompressedRtfError("compressed RTF: raw size exceeds the uncompressed data");
    }
    // MELA returns the first rawSize bytes of the body unchanged, without any CRC check.
    return std::string(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(rawSize));
  }
  if (type != kCompressedRtfLzfu) {
    throw CompressedRtfError("compressed RTF: unknown compression type");
  }
  if (CompressedRtfCrc(body) != crc) {
    throw CompressedRtfError("compressed RTF: CRC mismatch");
  }
  // Two input bytes yield at most 17 output bytes. For example, a 10-byte body allows at most 85
  // raw bytes (170 / 2). This is checked before Decompress reserves rawSize.
  if (rawSize * 2 > body.size() * detail::kMaxMatch) {
    throw CompressedRtfError("compressed RTF: raw size larger than the data can expand to");
  }
  return Decompress(body, rawSize);
}

}  // namespace qlx::outlook::rtf
