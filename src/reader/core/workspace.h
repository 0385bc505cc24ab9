#pragma once

// The working directories of reader windows: one private directory per window below the
// user's private temporary directory, named for the process that made it so that a later
// start can tell a crashed instance's directory from a running one's.

#include <string>
#include <string_view>
#include <vector>

namespace qlx::reader {

/// Removes the working directories of instances that no longer run, then creates a new
/// directory "vwuser-<pid>-<start time>-<random>" (mode 0700) for the caller, who removes it
/// when done. The path has no trailing separator. Throws FileError when it cannot be made.
std::string CreateWorkDir();

/// Below `parent` (a directory path with or without a trailing "/"), removes every working
/// directory whose process is gone: no process with its pid runs, or the one that does started
/// at another time. Directories of running processes and all other entries stay. Gives the
/// names removed.
std::vector<std::string> RemoveStaleWorkDirs(const std::string& parent);

/// The name of a working directory of the process `pid` that started at `startTime`, with
/// `token` to keep the windows of one process apart.
std::string WorkDirName(int pid, unsigned long long startTime, std::string_view token);

}  // namespace qlx::reader
