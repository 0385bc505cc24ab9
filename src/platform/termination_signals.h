#pragma once

// SIGTERM, SIGINT and SIGHUP turned into bytes on a pipe, so that a program with an event loop
// can watch the pipe and quit through its loop: its normal teardown (removing its files) then
// runs, which a handler itself could not do safely.

namespace qlx::platform {

/// Installs the handlers (once per process) and gives the pipe's read end, which becomes
/// readable when one of the signals arrives. Throws std::system_error when the pipe cannot be
/// made.
int WatchTerminationSignals();

/// Reads one pending signal from the watched pipe; 0 when none is pending.
int TakeTerminationSignal();

}  // namespace qlx::platform
