#pragma once

#include <optional>
#include <string>

namespace qlx::platform {

// Reads one line from the controlling terminal with echo off, after writing the prompt to it.
// Returns nothing when the process has no terminal. The line end is not part of the result.
std::optional<std::string> ReadSecretFromTerminal(const std::string& prompt);

// Reads a file descriptor to its end; throws std::runtime_error naming the descriptor on failure.
std::string ReadAllFromFd(int fd);

// Overwrites the bytes of a string that held a secret and empties it.
void WipeString(std::string& secret);

}  // namespace qlx::platform
