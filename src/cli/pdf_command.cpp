// `inkvault pdf`: the message is opened here, without Qt; laying it out needs the browser
// engine, which lives in the helper program inkvault-pdf beside this one. The helper gets the
// decrypted message through a pipe; what it renders goes into a working directory of its own,
// like a reader window's, removed when it ends.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "cli/commands.h"
#include "cli/message_source.h"
#include "errors/file_error.h"

extern char** environ;

namespace qlx::cli {
namespace {

constexpr char kHelperName[] = "inkvault-pdf";

// Beside this program (a build tree), or in the project's library folder of an installation.
std::string FindPdfHelper() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path dir = self.parent_path();
    for (const std::filesystem::path& candidate :
         {dir / kHelperName, dir / ".." / "lib" / "quorlex-inkvault" / kHelperName}) {
      if (::access(candidate.c_str(), X_OK) == 0)
        return candidate.string();
    }
  }
  throw std::runtime_error(
      "the PDF export program inkvault-pdf is not installed beside inkvault (it needs Qt 6 "
      "WebEngine, Debian package libqt6webenginewidgets6)");
}

void WriteToPipe(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t written = ::write(fd, data.data() + done, data.size() - done);
    if (written < 0 && errno == EINTR)
      continue;
    // The helper stopped reading: it reports why itself.
    if (written <= 0)
      return;
    done += static_cast<std::size_t>(written);
  }
}

int RunHelper(const std::string& helper, const std::vector<std::string>& args,
              const std::string& input) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0)
    throw std::system_error(errno, std::generic_category(), "cannot start inkvault-pdf");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(helper.c_str()));
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[0]);
  if (spawned != 0) {
    ::close(pipeFds[1]);
    throw std::system_error(spawned, std::generic_category(), "cannot start " + helper);
  }
  // A helper that ends early must not end this process with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  WriteToPipe(pipeFds[1], input);
  ::close(pipeFds[1]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      throw std::system_error(errno, std::generic_category(), "cannot wait for inkvault-pdf");
  }
  if (WIFEXITED(status))
    return WEXITSTATUS(status) == 0 ? 0 : 1;
  throw std::runtime_error("inkvault-pdf ended by signal " + std::to_string(WTERMSIG(status)));
}

}  // namespace

int RunPdf(const CommandLine& line) {
  const std::string& out = *line.output;
  struct stat info {};
  // Checked first, before a passphrase is asked for; the helper checks again when it writes.
  if (!line.force && ::lstat(out.c_str(), &info) == 0)
    throw errors::FileError(errors::FileAction::kCreateFile, out, EEXIST);
  const std::string helper = FindPdfHelper();
  const std::string message = LoadMessageLines(line).JoinedWith("\r\n");
  std::vector<std::string> args = {"-o", out};
  if (line.force)
    args.push_back("--force");
  return RunHelper(helper, args, message);
}

}  // namespace qlx::cli
