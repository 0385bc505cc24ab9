// Folder paths as `inkvault folders` prints them and `inkvault save --folder` reads them.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "outlook/commands/folder_path.h"

namespace qlx::outlook {
namespace {

// Tests that FolderPathText and ParseFolderPath are exact inverses: names are joined with "/",
// each "/" inside a name is written "\/" and each "\" is written "\\", and the parser refuses
// texts that give an empty name or hold an unpaired backslash.
TEST(FolderPath, NamesRoundTripWithTheirSlashesAndBackslashesEscaped) {
  struct Case {
    std::vector<std::u16string> names;
    std::u16string text;
  };
  const std::vector<Case> cases = {
      {{u"Local Folders", u"Inbox"}, u"Local Folders/Inbox"},
      {{u"Full/Disk", u"Archive", u"2026"}, u"Full\\/Disk/Archive/2026"},
      {{u"S", u"a\\b", u"\\"}, u"S/a\\\\b/\\\\"},
      {{u"S", u"/\\/"}, u"S/\\/\\\\\\/"},
      {{u"Gr\u00fc\u00dfe"}, u"Gr\u00fc\u00dfe"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderPathText(c.names), c.text);
    EXPECT_EQ(ParseFolderPath(c.text), c.names);
  }
}

TEST(FolderPath, RefusesEmptyNamesAndLoneBackslashes) {
  // Empty text, a slash at either end or a doubled slash gives an empty name; a backslash before
  // anything but "/" or "\", or at the end, is unpaired.
  for (const std::u16string text :
       {u"", u"/Inbox", u"Store/", u"Store//Inbox", u"Store\\Inbox", u"Store/Inbox\\"}) {
    EXPECT_THROW(ParseFolderPath(text), std::invalid_argument);
  }
}

}  // namespace
}  // namespace qlx::outlook
