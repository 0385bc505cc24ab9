#include "platform/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "errors/file_error.h"

namespace qlx::platform {
namespace {

// Makes `path` a private directory of the user; false when it is someone else's or no
// directory at all.
bool EnsurePrivateDirectory(const std::string& path, int& error) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    error = errno;
    return false;
  }
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    error = errno;
    return false;
  }
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
    error = EPERM;
    return false;
  }
  if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) {
    error = errno;
    return false;
  }
  return true;
}

}  // namespace

std::string GetTempDirectory() {
  std::vector<std::string> bases;
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* value = std::getenv(name);
    // A relative base would move with the current directory.
    if (value != nullptr && value[0] == '/')
      bases.emplace_back(value);
  }
  bases.emplace_back("/tmp");
  const std::string folder = "quorlex-inkvault-" + std::to_string(::geteuid());
  std::string candidate;
  int error = 0;
  for (std::string base : bases) {
    if (base.back() != '/')
      base += '/';
    candidate = base + folder;
    if (EnsurePrivateDirectory(candidate, error))
      return candidate + '/';
  }
  throw errors::FileError(errors::FileAction::kCreateDirectory, candidate, error);
}

}  // namespace qlx::platform
