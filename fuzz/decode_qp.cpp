#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mime/transfer_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (qlx::mime::DecodeQpText(text).size() > size) {
    __builtin_trap();  // the output is never longer than the input
  }
  return 0;
}
