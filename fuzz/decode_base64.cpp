/*
 * Fuzzes DecodeBase64Text on raw bytes and traps when its output breaks a length bound.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mime/transfer_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // For 10 characters the bound is 10 / 4 * 3 + 2 = 8 bytes.
  if (qlx::mime::DecodeBase64Text(text).size() > size / 4 * 3 + 2) {
    __builtin_trap();  // at most three bytes per four characters
  }
  return 0;
}
