// Arbitrary bytes as a sealed file: header parsing, unwrap and body decryption must fail
// cleanly. The seed corpus holds files sealed for the fixed recipient below.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "container/decryptor.h"
#include "container/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const struct TempPath {
    std::string name = "/tmp/qlx-fuzz-sealed-" + std::to_string(::getpid());
    ~TempPath() { ::unlink(name.c_str()); }
  } temp;
  const std::string& path = temp.name;
  static const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  } else {
    return 0;
  }
  try {
    qlx::container::TqlxInkvaultLightDecrypt decryptor;
    decryptor.ReadHeader(path);
    decryptor.Decrypt("fuzz@example.com", "fuzz", sink);
  } catch (const qlx::container::EInkvaultError&) {
  }
  return 0;
}
