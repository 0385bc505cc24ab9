#pragma once

#include <string>

#include "cli/command_line.h"

namespace qlx::cli {

// The passphrase bytes from the source the command line names: a file, a descriptor, or a no-echo
// prompt on the terminal. Throws when there is no source.
std::string ReadPassphrase(const CommandLine& line);

// Typed text as the reader's passphrase field hands it on: every UTF-16 unit encoded on its own, so
// a character beyond U+FFFF becomes two three-byte sequences. Text that is not UTF-8 is kept as is.
std::string PassphraseFieldBytes(const std::string& typed);

}  // namespace qlx::cli
