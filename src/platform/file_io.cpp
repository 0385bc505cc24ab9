/*
 * Creates, reads and writes whole files through POSIX descriptors, with UniqueFd closing each one.
 * CreateNewFile's exclusive, no-follow open is the base of WriteNewFile and ReplaceFile.
 * ReplaceFile writes to a fresh temporary name and renames it over the target. Failures throw
 * FileError naming the target path.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

#include "errors/file_error.h"

namespace qlx::platform {

UniqueFd::~UniqueFd() {
  if (m_fd >= 0)
    ::close(m_fd);
}

// The source is left at -1 so only one object closes the descriptor.
UniqueFd::UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0)
      ::close(m_fd);
    m_fd = std::exchange(other.m_fd, -1);
  }
  return *this;
}

std::optional<UniqueFd> CreateNewFile(const std::string& path) {
  // O_EXCL with O_NOFOLLOW fails on any existing name, a symbolic link included, and that EEXIST
  // becomes nothing.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0)
    return UniqueFd(fd);
  if (errno == EEXIST)
    return std::nullopt;
  throw errors::FileError(errors::FileAction::kCreateFile, path, errno);
}

void RequireReadableFile(const std::string& path) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0)
    throw errors::FileError(errors::FileAction::kOpenFile, path, errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0)
    throw errors::FileError(errors::FileAction::kOpenFile, path, errno);
  if (S_ISDIR(info.st_mode))
    throw errors::FileError(errors::FileAction::kOpenFile, path, EISDIR);
}

std::string ReadFromStart(int fd, const std::string& path) {
  struct stat info {};
  if (::fstat(fd, &info) != 0)
    throw errors::FileError(errors::FileAction::kReadFile, path, errno);
  std::string data;
  // st_size only sizes the reservation. Reading goes on until pread returns 0, so a file that
  // grows, or reports size 0, is still read whole.
  data.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  off_t offset = 0;
  for (;;) {
    // pread uses its own offset, so reading starts at byte 0 and leaves the descriptor's position
    // as it was.
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      throw errors::FileError(errors::FileAction::kReadFile, path, errno);
    if (n == 0)
      break;
    data.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
  ::explicit_bzero(buffer, sizeof buffer);
  return data;
}

void WriteAll(int fd, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR)
      continue;
    if (written < 0)
      throw errors::FileError(errors::FileAction::kWriteFile, path, errno);
    // A write that takes nothing would otherwise be tried again for ever.
    if (written == 0)
      throw errors::FileError(errors::FileAction::kWriteFile, path, EIO);
    data.remove_prefix(static_cast<std::size_t>(written));
  }
}

void SyncFile(int fd, const std::string& path) {
  if (::fsync(fd) != 0)
    throw errors::FileError(errors::FileAction::kWriteFile, path, errno);
}

void SyncDirectory(const std::string& path) {
  const UniqueFd directory(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0)
    ::fsync(directory.get());
}

void WriteNewFile(const std::string& path, std::string_view data) {
  std::optional<UniqueFd> file = CreateNewFile(path);
  if (!file)
    throw errors::FileError(errors::FileAction::kCreateFile, path, EEXIST);
  WriteAll(file->get(), data, path);
}

void ReplaceFile(const std::string& path, std::string_view data) {
  // Seeded once per thread; each name is path plus ".part-" and a random number.
  static thread_local std::minstd_rand random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = path + ".part-" + std::to_string(random());
    std::optional<UniqueFd> file = CreateNewFile(temporary);
    // A taken name is tried again with another number, up to 100 times, and then fails with
    // EEXIST.
    if (!file)
      continue;
    try {
      WriteAll(file->get(), data, path);
    } catch (...) {
      ::unlink(temporary.c_str());
      throw;
    }
    // rename replaces the directory entry at path, so a link there is replaced and not written
    // through.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
      const int error = errno;
      ::unlink(temporary.c_str());
      throw errors::FileError(errors::FileAction::kWriteFile, path, error);
    }
    return;
  }
  throw errors::FileError(errors::FileAction::kCreateFile, path, EEXIST);
}

void WriteFileAt(const std::string& path, std::string_view data) {
  // Without O_EXCL an existing file at path is truncated and written in place.
  UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (file.get() < 0)
    throw errors::FileError(errors::FileAction::kCreateFile, path, errno);
  WriteAll(file.get(), data, path);
}

}  // namespace qlx::platform
