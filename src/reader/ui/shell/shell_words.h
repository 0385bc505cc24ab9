#pragma once

// A command line typed by the user, split into words the way a POSIX shell does: single and
// double quotes, backslash escapes; nothing is expanded and nothing runs through a shell.

#include <optional>
#include <string>
#include <vector>

namespace qlx::reader::ui {

/// The words of `line` (UTF-8); an empty list for a blank line; nothing when the line cannot
/// be split (an unclosed quote, a backslash at the end).
std::optional<std::vector<std::string>> SplitShellWords(const std::string& line);

}  // namespace qlx::reader::ui
