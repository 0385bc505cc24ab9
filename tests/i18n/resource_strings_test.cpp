/*
 * Tests the resource-string layer: FormatText, a printf-like formatter over FormatArg values, and
 * LoadResString, LoadStr and FmtLoadStr, which pass text through a Translator. Before each test
 * the fixture writes a German catalog into a temporary directory, makes a de_DE Translator over it
 * and fills a StringTable with two numbered strings.
 */
#include "i18n/resource_strings.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "catalog_files.h"

namespace qlx::i18n {
namespace {

struct FormatCase {
  std::string format;
  std::vector<FormatArg> args;
  std::string expected;
};

// %1:s picks argument 1 explicitly and later plain directives continue after it, so %1:s %0:s %s
// gives b a b. %u shows -1 as its unsigned 64-bit value, %x and %X both print upper-case hex, and
// precision pads digits after the sign, giving -0007.
TEST(FormatText, DirectivesWithIndexWidthAndPrecision) {
  const std::vector<FormatCase> cases = {
      {"Saved %d attachments", {std::int64_t{3}}, "Saved 3 attachments"},
      {"%s <%s>", {std::string("Ann"), std::string("ann@example.com")}, "Ann <ann@example.com>"},
      {"%d%%", {std::int64_t{-5}}, "-5%"},
      {"[%5d][%-5d]", {std::int64_t{42}, std::int64_t{42}}, "[   42][42   ]"},
      {"%.4d", {std::int64_t{-7}}, "-0007"},
      {"%x %X", {std::int64_t{255}, std::int64_t{4096}}, "FF 1000"},
      {"%u", {std::int64_t{-1}}, "18446744073709551615"},
      {"%f|%.0f|%8.3f", {1.5, 2.5, -3.14159}, "1.50|2|  -3.142"},
      {"%.3s|%6s", {std::string("abcdef"), std::string("xy")}, "abc|    xy"},
      {"%1:s %0:s %s", {std::string("a"), std::string("b")}, "b a b"},
      {"no directives", {}, "no directives"},
      {"", {}, ""},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(FormatText(c.format, c.args), c.expected);
  }
}

// Every failure raises invalid_argument with the same message quoting the format: a missing or
// mistyped argument, an unknown letter, a trailing percent sign or an index past the arguments.
TEST(FormatText, BadDirectivesAndArgumentsRaise) {
  const std::vector<FormatCase> cases = {
      {"%d", {}, ""},
      {"%d", {std::string("x")}, ""},
      {"%s", {1.0}, ""},
      {"%f", {std::int64_t{1}}, ""},
      {"%q", {std::int64_t{1}}, ""},
      {"ends with %", {std::int64_t{1}}, ""},
      {"%5:s", {std::string("x")}, ""},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.format);
    try {
      FormatText(c.format, c.args);
      ADD_FAILURE() << "formatted";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), "Format '" + c.format + "' invalid or incompatible with argument");
    }
  }
}

class ResourceStrings : public ::testing::Test {
 protected:
  ResourceStrings() {
    testing::WriteBytes(testing::CatalogPath(m_dir.path(), "de"), testing::BuiltCatalog("de"));
    m_table.Add(1, "Open message");
    m_table.Add(2, "Saved %d attachments");
  }

  testing::TempDir m_dir;
  // Declared after m_dir so the directory exists first. The constructor body writes the catalog
  // later, which works because the catalog is only opened on the first translation.
  Translator m_translator{m_dir.path(), "de_DE"};
  StringTable m_table;
};

// A ResourceString is translated only through a translator used on the thread that made it; a null
// translator or another thread gives the source text. The one-argument form uses the process
// translator, which these tests never create.
TEST_F(ResourceStrings, ResourceStringIsTranslatedOnTheCreatingThreadOnly) {
  const ResourceString open{"Open message"};
  EXPECT_EQ(LoadResString(&m_translator, open), u"Nachricht öffnen");
  EXPECT_EQ(LoadResString(nullptr, open), u"Open message");
  EXPECT_EQ(LoadResString(open), u"Open message");  // no translator of the process yet
  std::u16string elsewhere;
  std::thread([&] { elsewhere = LoadResString(&m_translator, open); }).join();
  EXPECT_EQ(elsewhere, u"Open message");
}

// LoadStr resolves the number through the table before translating; an unknown number gives an
// empty string. Unlike LoadResString, it translates on other threads too.
TEST_F(ResourceStrings, StringByNumberIsTranslatedOnAnyThread) {
  EXPECT_EQ(LoadStr(&m_translator, m_table, 1), u"Nachricht öffnen");
  EXPECT_EQ(LoadStr(&m_translator, m_table, 99), u"");
  std::u16string elsewhere;
  std::thread([&] { elsewhere = LoadStr(&m_translator, m_table, 1); }).join();
  EXPECT_EQ(elsewhere, u"Nachricht öffnen");
}

// FmtLoadStr formats first and looks up the result, so a text only comes back translated when that
// exact formatted text is in the catalog.
TEST_F(ResourceStrings, FormattedStringIsTranslatedAfterFormatting) {
  const std::vector<FormatArg> three = {std::int64_t{3}};
  const std::vector<FormatArg> four = {std::int64_t{4}};
  // The catalog holds both the format and one formatted text: only the latter counts.
  EXPECT_EQ(FmtLoadStr(&m_translator, m_table, 2, three), u"3 Anhänge gespeichert");
  EXPECT_EQ(FmtLoadStr(&m_translator, m_table, 2, four), u"Saved 4 attachments");
}

}  // namespace
}  // namespace qlx::i18n
