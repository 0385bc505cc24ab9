#include "platform/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <system_error>

namespace qlx::platform {
namespace {

// The pipe is the handler's only way out, so it lives for the whole process.
int g_pipe[2] = {-1, -1};

void OnTerminationSignal(int signal) {
  const int saved = errno;
  const char byte = static_cast<char>(signal);
  // Non-blocking: when the pipe is full, a quit is already pending.
  [[maybe_unused]] const ssize_t ignored = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

int WatchTerminationSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
      throw std::system_error(errno, std::generic_category(), "pipe");
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
      ::sigaction(signal, &action, nullptr);
  });
  return g_pipe[0];
}

int TakeTerminationSignal() {
  char byte = 0;
  return g_pipe[0] >= 0 && ::read(g_pipe[0], &byte, 1) == 1 ? static_cast<unsigned char>(byte) : 0;
}

}  // namespace qlx::platform
