/*
 * Hands a message to the desktop's mail program through xdg-email. Attachments are first written
 * into a fresh private directory under the user's cache, after stale directories from earlier runs
 * are removed. StartComposer then runs xdg-email through a helper process that reports back over a
 * pipe whether the program started and how it ended within the given wait. The helper then exits,
 * so the mail program can outlive the call, and xdg-email's standard error is collected in a
 * temporary file.
 */
#include "providers/maildir/composer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <system_error>

#include "platform/file_io.h"

namespace qlx::providers::maildir {

namespace fs = std::filesystem;

namespace {

fs::path CacheHome() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && cache[0] == '/') {
    // Only an absolute XDG_CACHE_HOME is used; otherwise the path is $HOME/.cache, or /.cache when
    // HOME is unset or empty.
    return cache;
  }
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr && *home != '\0' ? home : "/") / ".cache";
}

void MakePrivateDirectories(const fs::path& path) {
  fs::path partial;
  for (const fs::path& segment : path) {
    partial /= segment;
    // Each prefix is made with mode 0700; one that already exists keeps its mode, and EEXIST on
    // the root segment of an absolute path is expected.
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      throw std::system_error(errno, std::generic_category(), "mkdir " + partial.string());
    }
  }
}

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string list = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // The <= test lets the entry after a trailing colon be visited; empty and relative entries are
  // skipped, so with "/usr/bin::bin" only /usr/bin is tried.
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(':', start), list.size());
    const std::string directory = list.substr(start, end - start);
    start = end + 1;
    if (directory.empty() || directory.front() != '/') {
      continue;  // a relative entry would depend on the current directory
    }
    const std::string candidate = directory + "/" + program;
    struct stat info {};
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return {};
}

std::string NumberedName(const std::string& name, int number) {
  const auto dot = name.rfind('.');
  const std::string suffix = " (" + std::to_string(number) + ")";
  // A leading dot is not an extension: "report.pdf" with 2 gives "report (2).pdf", ".notes" gives
  // ".notes (2)", and "a.tar.gz" gives "a.tar (2).gz".
  if (dot == std::string::npos || dot == 0) {
    return name + suffix;
  }
  return name.substr(0, dot) + suffix + name.substr(dot);
}

}  // namespace

std::string SafeFileName(const std::string& name) {
  // Drops everything up to the last slash or backslash, so the name cannot leave the staging
  // directory.
  std::string safe =
      name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
  for (char& c : safe) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      c = '_';
    }
  }
  // A leading dot becomes '_', which also turns ".." into "_." and keeps the file from being
  // hidden.
  if (!safe.empty() && safe.front() == '.') {
    safe.front() = '_';
  }
  if (safe.size() > 200) {
    safe.erase(0, safe.size() - 200);
  }
  return safe.empty() ? "attachment" : safe;
}

void RemoveStaleStagings(const fs::path& base, std::chrono::hours lifetime) {
  std::error_code error;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator entry(base, error), end; !error && entry != end;
       entry.increment(error)) {
    // Only our own directories; a link is never followed out of the cache.
    if (!entry->is_directory(error) || entry->is_symlink(error)) {
      continue;
    }
    const auto written = entry->last_write_time(error);
    // Errors either stop the scan or skip the removal silently; only a directory last written
    // longer than `lifetime` ago is removed, with its content.
    if (!error && now - written > lifetime) {
      std::error_code ignored;
      fs::remove_all(entry->path(), ignored);
    }
  }
}

std::vector<fs::path> StageAttachments(const std::vector<AttachmentContent>& attachments) {
  std::vector<fs::path> files;
  if (attachments.empty()) {
    return files;
  }
  const fs::path base = CacheHome() / "quorlex-inkvault" / "forward";
  MakePrivateDirectories(base);
  RemoveStaleStagings(base, kStagingLifetime);
  // mkdtemp replaces XXXXXX with a unique name and creates the directory with mode 0700, so
  // concurrent calls never share a directory.
  std::string pattern = (base / "XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  const fs::path directory = pattern;
  try {
    std::set<std::string> taken;
    for (const AttachmentContent& attachment : attachments) {
      const std::string wanted = SafeFileName(attachment.fileName);
      std::string name = wanted;
      // Repeated names get numbers from 2 on: three attachments named "a.txt" become "a.txt",
      // "a.txt (2)" and "a.txt (3)".
      for (int number = 2; !taken.insert(name).second; ++number) {
        name = NumberedName(wanted, number);
      }
      const fs::path file = directory / name;
      try {
        platform::WriteNewFile(file.string(), attachment.data);
      } catch (const std::exception& error) {
        throw std::system_error(std::make_error_code(std::errc::io_error), error.what());
      }
      files.push_back(file);
    }
  } catch (...) {
    // Never leave part of the decrypted content behind.
    std::error_code ignored;
    fs::remove_all(directory, ignored);
    throw;
  }
  return files;
}

std::vector<std::string> ComposerArguments(const ComposeRequest& request) {
  // xdg-email takes an empty text for a missing one and refuses to run.
  std::vector<std::string> arguments = {"xdg-email", "--utf8"};
  if (!request.subject.empty()) {
    arguments.insert(arguments.end(), {"--subject", request.subject});
  }
  if (!request.body.empty()) {
    arguments.insert(arguments.end(), {"--body", request.body});
  }
  for (const fs::path& file : request.attachments) {
    arguments.push_back("--attach");
    arguments.push_back(file.string());
  }
  return arguments;
}

namespace {

// What the helper process tells the reader about xdg-email.
struct Report {
  enum Kind : int { ExecFailed = 1, Exited = 2, StillRunning = 3 } kind;
  int value;  // errno for ExecFailed, the wait status for Exited
};

void WriteReport(int fd, Report report) {
  [[maybe_unused]] const ssize_t ignored = ::write(fd, &report, sizeof report);
}

// Waits for `child` until `deadline`; its wait status, or nothing while it still runs.
std::optional<int> WaitUntil(pid_t child, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    int status = 0;
    // Polls with WNOHANG every 10 ms; a waitpid error other than EINTR is reported in the same way
    // as a child that is still running.
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) {
      return status;
    }
    if (done < 0 && errno != EINTR) {
      return std::nullopt;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return std::nullopt;
    }
    const timespec pause{0, 10'000'000};
    ::nanosleep(&pause, nullptr);
  }
}

// What a program wrote into `file`, at most a few lines' worth, without its trailing blanks.
std::string WrittenText(int fd) {
  char buffer[2048];
  // Reads from offset 0 with pread, because the children's writes moved the shared file position
  // to the end.
  const ssize_t got = ::pread(fd, buffer, sizeof buffer, 0);
  std::string text(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.pop_back();
  }
  return text;
}

}  // namespace

bool StartComposer(const ComposeRequest& request, std::string& error,
                   std::chrono::milliseconds wait) {
  const std::string program = FindOnPath("xdg-email");
  if (program.empty()) {
    error = "xdg-email is not installed (it is not on PATH; it comes with xdg-utils)";
    return false;
  }
  std::vector<std::string> arguments = ComposerArguments(request);
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);

  // Standard error goes into an unlinked file, not a pipe: the mail program xdg-email starts
  // inherits it and may write to it long after we stopped reading, which a pipe would punish
  // with SIGPIPE.
  std::FILE* errors = std::tmpfile();
  if (errors == nullptr) {
    error = "xdg-email could not be started: " + std::string(std::strerror(errno));
    return false;
  }
  // FD_CLOEXEC keeps this descriptor out of xdg-email; the dup2 in the composer still gives it the
  // file as standard error, since a duplicate does not inherit that flag.
  const int errorFd = ::fileno(errors);
  ::fcntl(errorFd, F_SETFD, FD_CLOEXEC);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    error = "xdg-email could not be started: " + std::string(std::strerror(errno));
    std::fclose(errors);
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  const pid_t helper = ::fork();
  if (helper < 0) {
    error = "xdg-email could not be started: " + std::string(std::strerror(errno));
    ::close(report[0]);
    ::close(report[1]);
    std::fclose(errors);
    return false;
  }
  if (helper == 0) {
    // The helper waits a little for xdg-email and then leaves it to init: xdg-email may wait
    // for the whole life of the mail program it starts.
    ::close(report[0]);
    ::setsid();
    // The helper has just started a new session, which detaches it and xdg-email from the caller's
    // terminal and process group.
    const pid_t composer = ::fork();
    if (composer == 0) {
      ::dup2(errorFd, STDERR_FILENO);
      ::execv(program.c_str(), argv.data());
      // Reached only when execv fails; on success, O_CLOEXEC closes this write end, so the parent
      // sees end of file once the helper exits.
      WriteReport(report[1], {Report::ExecFailed, errno});
      ::_exit(127);
    }
    if (composer < 0) {
      WriteReport(report[1], {Report::ExecFailed, errno});
      ::_exit(0);
    }
    // After a failed exec the composer exits with 127, so an Exited report follows the ExecFailed
    // one; the parent gives ExecFailed precedence.
    const std::optional<int> status = WaitUntil(composer, deadline);
    WriteReport(report[1],
                status ? Report{Report::Exited, *status} : Report{Report::StillRunning, 0});
    ::_exit(0);
  }
  ::close(report[1]);
  // The helper exits soon after the deadline, since WaitUntil gives up then; waiting here also
  // reaps it, so it is not left as a zombie.
  while (::waitpid(helper, nullptr, 0) < 0 && errno == EINTR) {
  }
  // Every writer has gone (exec closed the composer's copy), so this reads to the end.
  std::optional<Report> execFailure;
  std::optional<Report> outcome;
  Report received{};
  for (;;) {
    const ssize_t got = ::read(report[0], &received, sizeof received);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    // End of file or a short read ends the loop; each full report overwrites the earlier report of
    // its kind.
    if (got != sizeof received) {
      break;
    }
    (received.kind == Report::ExecFailed ? execFailure : outcome) = received;
  }
  ::close(report[0]);
  const std::string said = WrittenText(errorFd);
  std::fclose(errors);
  if (execFailure) {
    error = "xdg-email could not be started: " + std::string(std::strerror(execFailure->value));
    return false;
  }
  // A helper that reported no outcome is treated like one whose xdg-email is still running.
  if (!outcome || outcome->kind == Report::StillRunning) {
    return true;  // the mail program has taken over
  }
  const int status = outcome->value;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    return true;
  }
  // Exit status 3 with an empty error file gives "xdg-email failed (exit status 3)"; text from the
  // file is appended after a colon.
  error = WIFEXITED(status)
              ? "xdg-email failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")"
              : "xdg-email was ended by signal " + std::to_string(WTERMSIG(status));
  if (!said.empty()) {
    error += ": " + said;
  }
  return false;
}

}  // namespace qlx::providers::maildir
