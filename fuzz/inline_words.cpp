// First byte: target identifier, second: iconv on (odd) or off; the rest is the value.
#include "mime/inline_words.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  qlx::mime::SetIconvEnabled((data[1] & 1) != 0);
  const std::string_view value(reinterpret_cast<const char*>(data + 2), size - 2);
  qlx::mime::DecodeInlineWords(value, data[0]);
  return 0;
}
