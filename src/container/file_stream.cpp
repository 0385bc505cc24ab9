/*
 * Wraps a POSIX descriptor as a stream that reads with pread from a fixed start offset and writes
 * with plain write. OpenRead records the size once, from fstat, measured from the start offset.
 * Created and borrowed streams carry size -1, so their Size() is the count of bytes written so
 * far. Streams from OpenRead and Create own the descriptor and close it when destroyed; Borrow
 * leaves the closing to the caller.
 */
#include "container/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "errors/file_error.h"

namespace qlx::container {

TFileStream::TFileStream(int fd, bool owned, std::string path, std::int64_t start,
                         std::int64_t size)
    : m_fd(fd), m_owned(owned), m_path(std::move(path)), m_start(start), m_size(size) {}

// The moved-from stream gets fd -1 and no ownership, so its destructor closes nothing.
TFileStream::TFileStream(TFileStream&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_owned(std::exchange(other.m_owned, false)),
      m_path(std::move(other.m_path)),
      m_start(other.m_start),
      m_position(other.m_position),
      m_size(other.m_size) {}

TFileStream::~TFileStream() {
  if (m_owned && m_fd >= 0) {
    ::close(m_fd);
  }
}

TFileStream TFileStream::OpenRead(const std::string& path, std::int64_t start) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw errors::FileError(errors::FileAction::kOpenFile, path, errno);
  }
  // The stream exists before fstat runs, so if fstat throws, its destructor closes the descriptor.
  TFileStream stream(fd, true, path, start, 0);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    throw errors::FileError(errors::FileAction::kReadFile, path, errno);
  }
  // Anything but a regular file reports no size and so holds no whole block.
  stream.m_size = S_ISREG(info.st_mode) && info.st_size > start ? info.st_size - start : 0;
  // For a 1000-byte regular file and a start of 11, m_size is 989; a start at or past the end
  // gives 0.
  return stream;
}

TFileStream TFileStream::Create(const std::string& path) {
  // The mode 0600 applies only when the file is newly created; an existing file is truncated and
  // keeps its own mode.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw errors::FileError(errors::FileAction::kCreateFile, path, errno);
  }
  return TFileStream(fd, true, path, 0, -1);
}

TFileStream TFileStream::Borrow(int fd, std::string name) {
  return TFileStream(fd, false, std::move(name), 0, -1);
}

std::size_t TFileStream::Read(std::span<std::uint8_t> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    // pread takes an explicit offset of start plus position plus progress, so the descriptor's own
    // offset plays no part in reading.
    const ssize_t got = ::pread(m_fd, buffer.data() + done, buffer.size() - done,
                                m_start + m_position + static_cast<std::int64_t>(done));
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw errors::FileError(errors::FileAction::kReadFile, m_path, errno);
    }
    // At end of file the shorter count is returned, and callers decide whether a short read is an
    // error.
    if (got == 0) {
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  m_position += static_cast<std::int64_t>(done);
  return done;
}

void TFileStream::Write(std::span<const std::uint8_t> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // Unlike Read, writing goes to the descriptor's current offset, and m_position only counts the
    // bytes written.
    const ssize_t put = ::write(m_fd, data.data() + done, data.size() - done);
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw errors::FileError(errors::FileAction::kWriteFile, m_path, errno);
    }
    done += static_cast<std::size_t>(put);
  }
  m_position += static_cast<std::int64_t>(done);
}

std::int64_t TFileStream::Size() {
  return m_size >= 0 ? m_size : m_position;
}

}  // namespace qlx::container
