#include "container/secure_memory.h"

#include <string.h>

namespace qlx::container {

void SecureWipe(void* data, std::size_t size) noexcept {
  if (data != nullptr && size != 0) {
    explicit_bzero(data, size);
  }
}

}  // namespace qlx::container
