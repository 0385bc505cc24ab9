#pragma once

// Runs the real `inkvault` binary through the shell in a scratch directory of the test's own,
// in the plain C locale (which the command takes as UTF-8) and UTC.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../support/files.h"

namespace qlx::testing {

struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};

class InkvaultTest : public ::testing::Test {
 protected:
  CommandResult Run(const std::string& args) const {
    const std::string command = "cd '" + Dir().string() +
                                "' && LC_ALL=C TZ=UTC '" QLX_BINARY_DIR "/src/cli/inkvault' " +
                                args + " >stdout 2>stderr";
    const int raw = std::system(command.c_str());
    CommandResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFile(Dir() / "stdout");
    result.err = ReadFile(Dir() / "stderr");
    std::filesystem::remove(Dir() / "stdout");
    std::filesystem::remove(Dir() / "stderr");
    return result;
  }

  const std::filesystem::path& Dir() const { return m_dir.Path(); }

 private:
  TempDir m_dir;
};

}  // namespace qlx::testing
