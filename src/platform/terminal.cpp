/*
 * Reads secrets from the controlling terminal or from a descriptor, and wipes the memory that held
 * them. The terminal path opens /dev/tty itself, so it works even when standard input and output
 * are redirected, and it restores the saved terminal settings before returning.
 */
#include "platform/terminal.h"

#include <fcntl.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace qlx::platform {
namespace {

// Closes the descriptor when the scope ends, so every early return from ReadSecretFromTerminal
// releases /dev/tty.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0)
      ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return m_fd; }

 private:
  int m_fd;
};

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::optional<std::string> ReadSecretFromTerminal(const std::string& prompt) {
  FileDescriptor tty(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (tty.get() < 0)
    return std::nullopt;
  termios saved{};
  const bool canSilence = ::tcgetattr(tty.get(), &saved) == 0;
  if (canSilence) {
    termios silent = saved;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // ECHONL still echoes the Enter key, so the cursor moves past the prompt although the typed
    // characters stay hidden.
    silent.c_lflag |= ECHONL;
    ::tcsetattr(tty.get(), TCSAFLUSH, &silent);
  }
  WriteAll(tty.get(), prompt);
  std::string line;
  char c = 0;
  for (;;) {
    ssize_t n = ::read(tty.get(), &c, 1);
    if (n < 0 && errno == EINTR)
      continue;
    // End of input or a read error ends the line as a newline does, and what was read so far is
    // returned.
    if (n <= 0 || c == '\n')
      break;
    line.push_back(c);
  }
  // Clears the last byte read, so no copy of the secret stays in this frame.
  c = 0;
  if (canSilence)
    ::tcsetattr(tty.get(), TCSAFLUSH, &saved);
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  return line;
}

std::string ReadAllFromFd(int fd) {
  std::string data;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      const int error = errno;
      ::explicit_bzero(buffer, sizeof buffer);
      WipeString(data);
      throw std::runtime_error("Cannot read file descriptor " + std::to_string(fd) + ". " +
                               ::strerror(error));
    }
    if (n == 0)
      break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  ::explicit_bzero(buffer, sizeof buffer);
  return data;
}

void WipeString(std::string& secret) {
  // Growing to the capacity first makes the zeroing also cover bytes past the current length that
  // earlier, longer contents left behind.
  secret.resize(secret.capacity());
  ::explicit_bzero(secret.data(), secret.size());
  secret.clear();
}

}  // namespace qlx::platform
