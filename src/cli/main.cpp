/*
 * Entry point of the inkvault command. It adopts the locale and parses the arguments. It then
 * either prints the usage or runs the command's handler, mapping the outcome to exit status 0, 1
 * or 2. Usage errors print the message and then the usage; other exceptions print only the
 * message.
 */
#include <clocale>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "platform/codepage.h"

namespace {

// Erasing the CR leaves the LF, and the next search starts at that same index, so "a\r\nb" becomes
// "a\nb".
void PrintError(std::string message) {
  // The MAPI layer's texts break their lines with CR LF.
  for (std::size_t at = message.find("\r\n"); at != std::string::npos;
       at = message.find("\r\n", at))
    message.erase(at, 1);
  std::fprintf(stderr, "inkvault: %s\n", message.c_str());
}

int Run(const qlx::cli::CommandLine& line) {
  using Handler = int (*)(const qlx::cli::CommandLine&);
  // These names must match kCommands. A command that parses but is missing here reaches the throw
  // below.
  static const std::pair<const char*, Handler> kHandlers[] = {
      {"recipients", qlx::cli::RunRecipients},
      {"decrypt", qlx::cli::RunDecrypt},
      {"tree", qlx::cli::RunTree},
      {"show", qlx::cli::RunShow},
      {"render", qlx::cli::RunRender},
      {"extract", qlx::cli::RunExtract},
      {"folders", qlx::cli::RunFolders},
      {"save", qlx::cli::RunSave},
      {"pdf", qlx::cli::RunPdf},
  };
  for (const auto& [name, handler] : kHandlers) {
    if (line.command == name)
      return handler(line);
  }
  throw qlx::cli::UsageError("unknown command \"" + line.command + "\"");
}

// The user's locale sets the system character set; a bare C locale (no locale configured at all)
// counts as UTF-8, which is what terminals and file names use today.
void AdoptUserLocale() {
  std::setlocale(LC_ALL, "");
  // setlocale with "" takes the environment's locale. The ASCII codeset name is what the bare C
  // locale reports, and for that case the code page is set to 65001.
  if (qlx::platform::LocaleCodeset() == "ANSI_X3.4-1968")
    qlx::platform::SetSystemCodePage(65001);
}

}  // namespace

int main(int argc, char** argv) {
  AdoptUserLocale();
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Declared outside the try so the usage catch can print the usage of the named command. When
  // parsing itself threw, command is still empty and the usage of all commands is printed.
  qlx::cli::CommandLine line;
  try {
    line = qlx::cli::ParseCommandLine(args);
    if (line.help) {
      std::fputs(qlx::cli::UsageText(line.command).c_str(), stdout);
      return 0;
    }
    const int status = Run(line);
    // stdout is buffered, so a write failure may show only at this flush; the run then exits 1
    // even though the command returned 0.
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
