/*
 * Wraps POSIX file-system calls. Creation failures throw FileError with the errno. The tests,
 * emptying and deletion report failure with false.
 */
#include "platform/directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "errors/file_error.h"

namespace qlx::platform {

bool DirectoryExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

void CreateDirectory(const std::string& path) {
  // Unlike CreateDirectories, an existing entry at path is a failure here.
  if (::mkdir(path.c_str(), 0700) != 0)
    throw errors::FileError(errors::FileAction::kCreateDirectory, path, errno);
}

void CreateDirectories(const std::string& path) {
  if (path.empty())
    throw errors::FileError(errors::FileAction::kCreateDirectory, path, ENOENT);
  // Each loop makes one prefix of path. For "/a/b" it makes "/a" and then "/a/b". A path of
  // slashes only makes nothing.
  std::size_t position = path.find_first_not_of('/');
  while (position != std::string::npos) {
    const std::size_t end = path.find('/', position);
    const std::string level = path.substr(0, end);
    if (::mkdir(level.c_str(), 0700) != 0) {
      // errno is kept before stat, which may change it.
      const int error = errno;
      struct stat info {};
      // stat, not lstat: a parent reached through a link is the user's own choice.
      if (error != EEXIST || ::stat(level.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw errors::FileError(errors::FileAction::kCreateDirectory, level,
                                error == EEXIST ? ENOTDIR : error);
    }
    // Runs of slashes are stepped over, so "a//b" makes "a" and then "a//b".
    position = end == std::string::npos ? end : path.find_first_not_of('/', end);
  }
}

bool EmptyDirectory(std::string dir) {
  // The trailing slash lets dir + name form each entry's path.
  if (dir.empty() || dir.back() != '/')
    dir += '/';
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr)
    return false;
  bool result = true;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    const std::string path = dir + name;
    struct stat info {};
    // lstat, so a link to a directory is not S_ISDIR: it falls to unlink and is never descended.
    if (::lstat(path.c_str(), &info) != 0) {
      result = false;
      break;
    }
    if (S_ISDIR(info.st_mode)) {
      // A failure anywhere below stops this listing too.
      result = EmptyDirectory(path);
      if (!result)
        break;
      ::rmdir(path.c_str());
    } else if (S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0) {
      // A read-only file is not deleted: it counts as the failure that stops the emptying.
      result = false;
      break;
    } else if (::unlink(path.c_str()) != 0) {
      result = false;
      break;
    }
  }
  ::closedir(listing);
  return result;
}

bool RemoveDirectoryTree(const std::string& dir) {
  if (!PathExists(dir))
    return false;
  std::error_code error;
  std::filesystem::remove_all(dir, error);
  // Success also needs nothing left at dir.
  return !error && !PathExists(dir);
}

bool DeleteFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

}  // namespace qlx::platform
