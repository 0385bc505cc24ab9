#include "providers/maildir/composer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <system_error>

#include "platform/file_io.h"

namespace qlx::providers::maildir {

namespace fs = std::filesystem;

namespace {

fs::path CacheHome() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && cache[0] == '/') {
    return cache;
  }
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr && *home != '\0' ? home : "/") / ".cache";
}

void MakePrivateDirectories(const fs::path& path) {
  fs::path partial;
  for (const fs::path& segment : path) {
    partial /= segment;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      throw std::system_error(errno, std::generic_category(), "mkdir " + partial.string());
    }
  }
}

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string list = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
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
  if (dot == std::string::npos || dot == 0) {
    return name + suffix;
  }
  return name.substr(0, dot) + suffix + name.substr(dot);
}

}  // namespace

std::string SafeFileName(const std::string& name) {
  std::string safe =
      name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
  for (char& c : safe) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      c = '_';
    }
  }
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

bool StartComposer(const ComposeRequest& request, std::string& error) {
  const std::string program = FindOnPath("xdg-email");
  if (program.empty()) {
    error = "xdg-email was not found on PATH";
    return false;
  }
  std::vector<std::string> arguments = ComposerArguments(request);
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);

  // The grandchild reports a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return false;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    error = std::strerror(errno);
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (child == 0) {
    ::close(report[0]);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      ::execv(program.c_str(), argv.data());
    }
    if (grandchild > 0) {
      ::_exit(0);
    }
    const int failure = errno;
    [[maybe_unused]] const ssize_t ignored = ::write(report[1], &failure, sizeof failure);
    ::_exit(127);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int failure = 0;
  ssize_t got = 0;
  do {
    got = ::read(report[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == sizeof failure) {
    error = "xdg-email could not be started: " + std::string(std::strerror(failure));
    return false;
  }
  return true;
}

}  // namespace qlx::providers::maildir
