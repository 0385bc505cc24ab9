/*
 * Fills a buffer from getrandom, looping because a call may return fewer bytes than asked. An
 * interrupted call is retried, and any other failure throws EInkvaultError with kRandomSource and
 * the system's reason.
 */
#include "container/system_random.h"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

#include "container/errors.h"

namespace qlx::container {

void FillRandom(std::span<std::uint8_t> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t got = ::getrandom(buffer.data() + done, buffer.size() - done, 0);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw EInkvaultError(ErrorKind::kRandomSource,
                           "Cannot read random bytes. " + std::generic_category().message(errno));
    }
    // Partial reads advance done, so the next call asks only for the bytes still missing.
    done += static_cast<std::size_t>(got);
  }
}

}  // namespace qlx::container
