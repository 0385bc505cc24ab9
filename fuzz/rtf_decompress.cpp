// The input as a PR_RTF_COMPRESSED stream (bad ones must be refused with CompressedRtfError),
// and as RTF that must come back unchanged from its compressed form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "outlook/rtf/compressed_rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace rtf = qlx::outlook::rtf;
  try {
    rtf::DecompressRtf(std::span(data, size));
  } catch (const rtf::CompressedRtfError&) {
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (rtf::DecompressRtf(rtf::CompressRtf(text)) != text) {
    std::abort();
  }
  return 0;
}
