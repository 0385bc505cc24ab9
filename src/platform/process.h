#pragma once

// Facts about running processes, for telling whether a directory's owner is still alive.

#include <cstdint>
#include <optional>

namespace qlx::platform {

/// The id of this process.
int CurrentProcessId();

/// When the process started, in clock ticks after boot (/proc/<pid>/stat, field 22): with the
/// pid it names one process, since a reused pid comes with a later start. Nothing when no
/// such process runs.
std::optional<std::uint64_t> ProcessStartTime(int pid);

}  // namespace qlx::platform
