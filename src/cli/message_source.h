#pragma once

#include "cli/command_line.h"
#include "mime/line_list.h"

namespace qlx::cli {

// The lines of the message the command line names: the --eml file as it is, or the sealed
// file decrypted for the chosen recipient (in memory only).
mime::LineList LoadMessageLines(const CommandLine& line);

}  // namespace qlx::cli
