/*
 * Wraps an anonymous memory-backed file descriptor, created by memfd_create with close-on-exec and
 * closed on destruction; callers write through fd() and read the contents back with ReadAll.
 */
#include "platform/memory_file.h"

#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace qlx::platform {

MemoryFile::MemoryFile() : m_fd(::memfd_create("inkvault-message", MFD_CLOEXEC)) {
  if (m_fd < 0) {
    throw std::runtime_error(std::string("Cannot create a memory file. ") + ::strerror(errno));
  }
}

MemoryFile::~MemoryFile() {
  ::close(m_fd);
}

std::string MemoryFile::ReadAll() const {
  struct stat info {};
  if (::fstat(m_fd, &info) != 0) {
    throw std::runtime_error(std::string("Cannot read a memory file. ") + ::strerror(errno));
  }
  // Sized from fstat and filled by pread at explicit offsets, leaving the descriptor's file
  // position untouched; if the file shrinks, a zero read ends the loop and the buffer is cut to
  // what arrived.
  std::string data(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n =
        ::pread(m_fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      throw std::runtime_error(std::string("Cannot read a memory file. ") + ::strerror(errno));
    }
    if (n == 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  data.resize(done);
  return data;
}

}  // namespace qlx::platform
