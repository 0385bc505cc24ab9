#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qlx::cli {

// A command line that does not fit the usage; exits with status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CommandLine {
  std::string command;
  std::vector<std::string> positional;
  std::string address;
  std::optional<std::string> passphraseFile;
  std::optional<int> passphraseFd;
  std::optional<std::string> output;
  std::optional<std::string> eml;
  std::optional<std::string> directory;
  std::optional<std::string> folder;
  bool json = false;
  bool force = false;
  bool help = false;
};

// Parses argv (argv[0] excluded) and checks that the command accepts every option given.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage text for `--help`, for one command or for all when the command is empty.
std::string UsageText(const std::string& command);

}  // namespace qlx::cli
