#pragma once

// The user's private temporary directory.

#include <string>

namespace qlx::platform {

/// A directory that only the current user can reach, ending with "/": a folder
/// "quorlex-inkvault-<uid>" under $XDG_RUNTIME_DIR, else under $TMPDIR, else under /tmp.
/// The folder is created with mode 0700 when missing; an existing one is used only when it is
/// a real directory (not a symbolic link) owned by the user, and its mode is then narrowed to
/// 0700. A base whose folder fails these checks is passed over. Throws FileError when no base
/// gives one.
std::string GetTempDirectory();

}  // namespace qlx::platform
