/*
 * Tests the mappings between charset names, numeric charset identifiers and Windows code pages.
 * CharsetFromName resolves aliases, CharsetName gives one canonical name per identifier, and
 * CharsetFromCodePage maps code pages. SystemCharset picks a charset from the platform code page
 * or, when that is 0, from the codeset of the current C locale. The fixture resets both after each
 * test.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "mime/charsets.h"
#include "platform/codepage.h"

namespace qlx::mime {
namespace {

// Names must match a whole alias exactly, except for letter case, and spaces are not trimmed.
// Unknown or empty names give 0, the same id that latin1 and us-ascii get, so a 0 result cannot
// tell a miss from ISO-8859-1.
TEST(CharsetFromName, AliasesAndSpecialNames) {
  struct Case {
    std::string name;
    int id;
  };
  const std::vector<Case> cases = {
      {"latin1", 0},
      {"Cp1250", 13},
      {"unicode-1-1-utf-7", 28},
      {"x-unknown", 0},
      {"x-kamenicky", 23},
      {"", 0},
      {"utf-8", 27},
      {"UTF8", 0},  // not an alias
      {"us-ascii", 0},
      {"ANSI_X3.4-1968", 0},
      {"iso_8859-1:1987", 0},
      {"ISO-8859-8-I", 7},  // last name of its row
      {"ISO-IR-138", 7},    // a name between two others
      {"HEBREW", 7},
      {"ISO-8859-1 CP819", 0},  // the start of a row counts as a whole word
      {"CP1252 ", 0},           // a trailing space is not trimmed
      {"8859-1", 0},            // part of a name is not a name
      {"CP-895", 23},
      {"ibm895", 23},
      {"mutf-7", 29},
      {"x-mUTF-7-imap", 29},
      {"KOI8-R", 22},
      {"koi8-u", 39},
      {"UTF-16", 32},
      {"utf-16be", 32},
      {"utf-16le", 33},
      {"utf-32le", 34},
      {"unicodelittle", 30},
      {"UCS-2", 25},
      {"ucs-4le", 31},
      {"cp850", 0},
      {"437", 0},
      {"852", 24},
      {"IBM852", 24},
      {"gb2312", 81},
      {"big5", 88},
      {"euc-kr", 91},
      {"shift_jis", 76},
      {"ks_c_5601-1987", 74},
      {"gb18030", 83},
      {"windows-874", 64},
      {"hz-gb-2312", 86},
      {"cp1125", 107},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CharsetFromName(c.name), c.id);
  }
}

// Identifiers without a name of their own, such as 35 and everything from 108 up, fall back to
// ISO-8859-1, the name of identifier 0.
TEST(CharsetName, CanonicalNamesAndExceptions) {
  EXPECT_EQ(CharsetName(0), "ISO-8859-1");
  EXPECT_EQ(CharsetName(15), "WINDOWS-1252");
  EXPECT_EQ(CharsetName(23), "CP-895");
  EXPECT_EQ(CharsetName(24), "852");
  EXPECT_EQ(CharsetName(25), "ISO-10646-UCS-2");
  EXPECT_EQ(CharsetName(27), "UTF-8");
  EXPECT_EQ(CharsetName(28), "UNICODE-1-1-UTF-7");
  EXPECT_EQ(CharsetName(29), "mUTF-7");
  EXPECT_EQ(CharsetName(32), "UTF-16");
  EXPECT_EQ(CharsetName(35), "ISO-8859-1");
  EXPECT_EQ(CharsetName(37), "JAVA");
  EXPECT_EQ(CharsetName(107), "CP1125");
  EXPECT_EQ(CharsetName(108), "ISO-8859-1");
  EXPECT_EQ(CharsetName(255), "ISO-8859-1");
}

// Round trip over every identifier except kCharsetUnnamed, whose name is not expected to lead back
// to it.
TEST(CharsetName, EveryNameLeadsBackToItsIdentifier) {
  for (int id = 0; id < kCharsetCount; ++id) {
    if (id == kCharsetUnnamed)
      continue;
    SCOPED_TRACE(id);
    EXPECT_EQ(CharsetFromName(CharsetName(static_cast<CharsetId>(id))), id);
  }
}

TEST(CharsetFromCodePage, WindowsCodePages) {
  struct Case {
    int codePage;
    int id;
  };
  // Unknown code pages, 0 and negatives give 15, the id named WINDOWS-1252, while 437 and 20127
  // give 0. Several code pages can share one id, as 28598 and 38598 share 7.
  const std::vector<Case> cases = {
      {437, 0},    {20127, 0},  {28592, 1},  {708, 5},    {28598, 7},  {38598, 7},  {874, 12},
      {1250, 13},  {1252, 15},  {1258, 21},  {20866, 22}, {895, 23},   {852, 24},   {1201, 25},
      {12001, 26}, {65001, 27}, {65000, 28}, {1200, 30},  {12000, 31}, {21866, 39}, {10021, 54},
      {20932, 69}, {20936, 81}, {51936, 81}, {50225, 94}, {737, 95},   {869, 106},  {0, 15},
      {-1, 15},    {12345, 15}, {28605, 12}, {1361, 93},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_EQ(CharsetFromCodePage(c.codePage), c.id);
  }
}

class SystemCharsetTest : public ::testing::Test {
 protected:
  // Code page 0 hands the choice back to the locale, and the C locale is restored so no test leaks
  // settings into the next.
  void TearDown() override {
    platform::SetSystemCodePage(0);
    std::setlocale(LC_ALL, "C");
  }
};

// A nonzero code page set through the platform layer is used before the locale is consulted.
TEST_F(SystemCharsetTest, CodePageSettingWins) {
  platform::SetSystemCodePage(1252);
  EXPECT_EQ(platform::SystemCodePage(), 1252);
  EXPECT_EQ(SystemCharset(), kCharsetWindows1252);
  platform::SetSystemCodePage(65001);
  EXPECT_EQ(SystemCharset(), kCharsetUtf8);
}

// In the C locale the codeset name is ANSI_X3.4-1968 and SystemCharset gives kCharsetIso88591. The
// UTF-8 half is skipped where the system lacks a C.UTF-8 locale.
TEST_F(SystemCharsetTest, LocaleCodesetOtherwise) {
  platform::SetSystemCodePage(0);
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  EXPECT_EQ(platform::LocaleCodeset(), "ANSI_X3.4-1968");
  EXPECT_EQ(SystemCharset(), kCharsetIso88591);
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) {
    GTEST_SKIP() << "no C.UTF-8 locale";
  }
  EXPECT_EQ(SystemCharset(), kCharsetUtf8);
}

}  // namespace
}  // namespace qlx::mime
