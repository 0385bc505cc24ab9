/*
 * Splits a typed command line into words with GLib's g_shell_parse_argv and returns them as a
 * std::optional.
 */
#include "reader/ui/shell/shell_words.h"

#include <glib.h>

namespace qlx::reader::ui {

std::optional<std::vector<std::string>> SplitShellWords(const std::string& line) {
  // g_shell_parse_argv fails on a line with no words, so a blank line is answered here as an empty
  // list instead of a failure.
  if (line.find_first_not_of(" \t\n") == std::string::npos) {
    return std::vector<std::string>{};
  }
  gint count = 0;
  gchar** words = nullptr;
  GError* error = nullptr;
  if (!g_shell_parse_argv(line.c_str(), &count, &words, &error)) {
    g_clear_error(&error);
    return std::nullopt;
  }
  std::vector<std::string> result(words, words + count);
  g_strfreev(words);
  return result;
}

}  // namespace qlx::reader::ui
