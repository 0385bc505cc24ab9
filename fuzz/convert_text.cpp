// First byte: source identifier, second: target identifier, third: iconv on (odd) or off.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mime/charsets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) {
    return 0;
  }
  qlx::mime::SetIconvEnabled((data[2] & 1) != 0);
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
  qlx::mime::ConvertText(text, data[0], data[1]);
  return 0;
}
