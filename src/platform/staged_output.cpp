/*
 * Creates the private stage file on construction and, in Commit(), copies its bytes from offset 0
 * into either a descriptor the caller supplied or a path opened there. The stage is either unnamed
 * through O_TMPFILE or a randomly named file unlinked right after creation, both inside
 * GetTempDirectory().
 */
#include "platform/staged_output.h"

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "errors/file_error.h"
#include "platform/temp_dir.h"

namespace qlx::platform {
namespace {

// A file nobody can open by name: in the user's private directory, unlinked at once, so a
// crash leaves nothing behind.
UniqueFd CreateStage() {
  const std::string directory = GetTempDirectory();
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0)
    return UniqueFd(fd);
  // File systems without unnamed files: a named one, unlinked before use.
  static thread_local std::minstd_rand random{std::random_device{}()};
  // Up to 100 random names are tried; only when CreateNewFile yields none of them does this throw,
  // reporting EEXIST.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = directory + "stage-" + std::to_string(random());
    if (std::optional<UniqueFd> file = CreateNewFile(path)) {
      ::unlink(path.c_str());
      return *std::move(file);
    }
  }
  throw errors::FileError(errors::FileAction::kCreateFile, directory + "stage", EEXIST);
}

void CopyAll(int from, int to, const std::string& name) {
  char buffer[65536];
  off_t offset = 0;
  try {
    for (;;) {
      // pread with an explicit offset ignores the stage's own file position, wherever writes
      // through Fd() left it.
      const ssize_t n = ::pread(from, buffer, sizeof buffer, offset);
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0)
        throw errors::FileError(errors::FileAction::kWriteFile, name, errno);
      if (n == 0)
        break;
      WriteAll(to, std::string_view(buffer, static_cast<std::size_t>(n)), name);
      offset += n;
    }
  } catch (...) {
    ::explicit_bzero(buffer, sizeof buffer);
    throw;
  }
  ::explicit_bzero(buffer, sizeof buffer);
}

}  // namespace

StagedOutput::StagedOutput(std::string target)
    : m_target(std::move(target)), m_stage(CreateStage()) {}

StagedOutput::StagedOutput(int targetFd, std::string name)
    : m_target(std::move(name)), m_targetFd(targetFd), m_stage(CreateStage()) {}

void StagedOutput::Commit() {
  if (m_targetFd >= 0) {
    CopyAll(m_stage.get(), m_targetFd, m_target);
    return;
  }
  bool created = true;
  // O_EXCL first tells whether this call creates the target; an existing one is reopened with
  // O_TRUNC instead, keeping its inode and so its links, owner and mode.
  int fd = ::open(m_target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST) {
    created = false;
    fd = ::open(m_target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  }
  if (fd < 0)
    throw errors::FileError(errors::FileAction::kCreateFile, m_target, errno);
  UniqueFd target(fd);
  try {
    CopyAll(m_stage.get(), target.get(), m_target);
  } catch (...) {
    // Only a file this call made is unlinked.
    if (created)
      ::unlink(m_target.c_str());
    throw;
  }
}

}  // namespace qlx::platform
