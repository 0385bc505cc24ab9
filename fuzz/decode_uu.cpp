#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mime/transfer_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  if (qlx::mime::DecodeUuLine(line).size() > 63) {
    __builtin_trap();  // the count character allows at most 63 bytes
  }
  return 0;
}
