// The input as RTF that must come back unchanged from its compressed form, and as a
// PR_RTF_COMPRESSED stream (bad ones must be refused with CompressedRtfError), once as it is
// and once with its CRC made right so that mutations reach the decompressor.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "outlook/rtf/compressed_rtf.h"

namespace {

void Decompress(std::span<const std::uint8_t> data) {
  try {
    qlx::outlook::rtf::DecompressRtf(data);
  } catch (const qlx::outlook::rtf::CompressedRtfError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace rtf = qlx::outlook::rtf;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (rtf::DecompressRtf(rtf::CompressRtf(text)) != text) {
    std::abort();
  }
  Decompress(std::span(data, size));
  if (size >= rtf::kCompressedRtfHeaderSize) {
    std::vector<std::uint8_t> sealed(data, data + size);
    const std::uint32_t crc =
        rtf::CompressedRtfCrc(std::span(sealed).subspan(rtf::kCompressedRtfHeaderSize));
    for (int i = 0; i < 4; ++i) {
      sealed[12 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
    Decompress(sealed);
  }
  return 0;
}
