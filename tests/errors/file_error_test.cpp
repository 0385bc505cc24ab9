/*
 * Tests FileError's message, its accessors and the format table. A message is "Cannot", the
 * action's words, the path in quotes and the errno text, with the path inserted as given, quotes
 * included. The second test walks kFileActions and checks that each format is printf-style, ending
 * in two %s, and that no two actions share one.
 */
#include "errors/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <string_view>

namespace qlx::errors {
namespace {

TEST(FileError, EachActionHasItsMessage) {
  const struct {
    FileAction action;
    int error;
    std::string message;
  } cases[] = {
      {FileAction::kCreateFile, EEXIST, "Cannot create file \"dir/a \". b\". File exists"},
      {FileAction::kOpenFile, ENOENT,
       "Cannot open file \"dir/a \". b\". No such file or directory"},
      {FileAction::kReadFile, EISDIR, "Cannot read file \"dir/a \". b\". Is a directory"},
      {FileAction::kWriteFile, ENOSPC,
       "Cannot write file \"dir/a \". b\". No space left on device"},
      {FileAction::kDeleteFile, EROFS, "Cannot delete file \"dir/a \". b\". Read-only file system"},
      {FileAction::kCreateDirectory, EACCES,
       "Cannot create directory \"dir/a \". b\". Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // The path holds a quote and a period-space to show it is neither escaped nor split.
    const FileError error(c.action, "dir/a \". b", c.error);
    EXPECT_EQ(std::string(error.what()), c.message);
    EXPECT_EQ(error.Action(), c.action);
    EXPECT_EQ(error.Path(), "dir/a \". b");
    EXPECT_EQ(error.Error(), c.error);
    // Reason is the errno text that closes the message, such as "File exists" for EEXIST.
    EXPECT_TRUE(c.message.ends_with(error.Reason()));
  }
}

TEST(FileError, EveryActionIsListedOnceWithItsOwnFormat) {
  std::set<std::string_view> formats;
  for (const FileAction action : kFileActions) {
    const std::string_view format = FileErrorFormat(action);
    EXPECT_TRUE(format.starts_with("Cannot ")) << format;
    EXPECT_TRUE(format.ends_with(" \"%s\". %s")) << format;
    formats.insert(format);
  }
  // A set smaller than the list would mean an action listed twice or two actions sharing a format.
  EXPECT_EQ(formats.size(), std::size(kFileActions));
}

}  // namespace
}  // namespace qlx::errors
