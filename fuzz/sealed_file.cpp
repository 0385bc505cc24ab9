// Arbitrary bytes as a sealed file: header parsing, unwrap and body decryption must fail
// cleanly. The seed corpus holds files sealed for the fixed recipient below.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "container/decryptor.h"
#include "container/errors.h"
#include "errors/file_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An in-memory file reached through its /proc path, so no disk is involved.
  static const int input = ::memfd_create("qlx-fuzz-sealed", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(input);
  static const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (::ftruncate(input, 0) != 0 || ::pwrite(input, data, size, 0) != static_cast<ssize_t>(size)) {
    return 0;
  }
  try {
    qlx::container::TqlxInkvaultLightDecrypt decryptor;
    decryptor.ReadHeader(path);
    decryptor.Decrypt("fuzz@example.com", "fuzz", sink);
  } catch (const qlx::container::EInkvaultError&) {
  } catch (const qlx::errors::FileError&) {
  }
  return 0;
}
