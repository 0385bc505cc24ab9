#pragma once

// Directory services: emptying with its stop-at-first-failure rule, silent removal of a whole
// tree, one-level creation.

#include <string>

namespace qlx::platform {

/// True when `path` names a directory (a symbolic link to one does not count).
bool DirectoryExists(const std::string& path);

/// True when something of any kind exists at `path` (a dangling symbolic link counts).
bool PathExists(const std::string& path);

/// Creates one directory level with mode 0700. Throws FileError when it cannot.
void CreateDirectory(const std::string& path);

/// Creates the directory and its missing parents with mode 0700; an existing directory is
/// fine. Throws FileError naming the level that could not be made.
void CreateDirectories(const std::string& path);

/// Deletes every entry below `dir` in listing order and keeps `dir` itself. Sub-directories
/// are emptied and then removed (a failed removal of an emptied one is ignored); a symbolic
/// link is deleted, never followed. The first deletion that fails stops the listing: what was
/// deleted before stays deleted, the rest stays. A file without write permission for its owner
/// counts as read-only and is not deleted. False when `dir` is no directory or at the first
/// failure; true when every attempted deletion succeeded.
bool EmptyDirectory(std::string dir);

/// Deletes `dir` with everything in it, read-only files included, without asking. True on
/// success; false also when there is nothing at `dir`.
bool RemoveDirectoryTree(const std::string& dir);

/// Deletes one file (not a directory). True on success.
bool DeleteFile(const std::string& path);

}  // namespace qlx::platform
