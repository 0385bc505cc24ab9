#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"

namespace {

void PrintError(const std::string& message) {
  std::fprintf(stderr, "inkvault: %s\n", message.c_str());
}

int Run(const qlx::cli::CommandLine& line) {
  if (line.command == "recipients")
    return qlx::cli::RunRecipients(line);
  if (line.command == "decrypt")
    return qlx::cli::RunDecrypt(line);
  throw qlx::cli::UsageError("unknown command \"" + line.command + "\"");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  qlx::cli::CommandLine line;
  try {
    line = qlx::cli::ParseCommandLine(args);
    if (line.help) {
      std::fputs(qlx::cli::UsageText(line.command).c_str(), stdout);
      return 0;
    }
    const int status = Run(line);
    if (std::fflush(stdout) != 0) {
      PrintError("cannot write to standard output");
      return 1;
    }
    return status;
  } catch (const qlx::cli::UsageError& error) {
    PrintError(error.what());
    std::fputs(qlx::cli::UsageText(line.command).c_str(), stderr);
    return 2;
  } catch (const std::exception& error) {
    PrintError(error.what());
    return 1;
  }
}
