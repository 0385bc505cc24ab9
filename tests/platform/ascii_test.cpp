/*
 * Checks the byte-wise ASCII helpers: case changes, case-blind comparison and search, hex digit
 * values for char and char16_t, and percent decoding that keeps malformed escapes as they stand.
 */
#include "platform/ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace qlx::platform {
namespace {

// Only A-Z and a-z change; 8-bit bytes (Latin-1 or UTF-8 pieces) must never be folded.
TEST(Ascii, CaseChangesOnlyAsciiLetters) {
  EXPECT_EQ(ToUpperAscii("abz-\xe4Z@[`{"), "ABZ-\xe4Z@[`{");
  EXPECT_EQ(ToLowerAscii("ABZ-\xc4z@[`{"), "abz-\xc4z@[`{");
  // An embedded NUL must neither end the string nor be changed.
  EXPECT_EQ(ToLowerAscii(std::string_view("A\0B", 3)), std::string("a\0b", 3));
  EXPECT_EQ(ToLowerAscii(""), "");
}

TEST(Ascii, ComparesAndFindsIgnoringCase) {
  EXPECT_TRUE(EqualsIgnoringAsciiCase("IPM.Note", "ipm.NOTE"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("IPM.Note", "IPM.Notes"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("\xe4", "\xc4"));

  EXPECT_TRUE(StartsWithIgnoringAsciiCase("Content-Type: text", "CONTENT-TYPE:"));
  EXPECT_TRUE(StartsWithIgnoringAsciiCase("x", ""));
  EXPECT_FALSE(StartsWithIgnoringAsciiCase("Content", "CONTENT-TYPE"));

  struct FindCase {
    std::string_view text;
    std::string_view needle;
    std::size_t from;
    std::size_t found;
  };
  // Each row gives text, needle, start position and the expected index, with npos meaning no
  // match.
  const FindCase cases[] = {
      {"<html><HEAD></Head>", "</head>", 0, 12},
      {"<meta><META>", "<meta", 1, 6},
      {"<meta>", "<meta", 6, std::string_view::npos},
      {"<me", "<meta", 0, std::string_view::npos},
      {"abc", "", 2, 2},
      {"abc", "a", 9, std::string_view::npos},  // a start past the end finds nothing
  };
  for (const auto& [text, needle, from, found] : cases) {
    SCOPED_TRACE(std::string(text) + " / " + std::string(needle));
    EXPECT_EQ(FindIgnoringAsciiCase(text, needle, from), found);
  }
}

TEST(Ascii, HexDigitsOfBothCasesAndWidths) {
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('a'), 10);
  EXPECT_EQ(HexDigitValue('F'), 15);
  // These characters sit right next to the digit and letter ranges. The string_view stops at the
  // literal's terminator, so eight characters are tried. \xff may be negative as a char and must
  // still give -1.
  for (const char c : std::string_view("gG/:@`\xff ")) {
    EXPECT_EQ(HexDigitValue(c), -1) << static_cast<int>(c);
  }
  // The char16_t overload follows the same table.
  EXPECT_EQ(HexDigitValue(u'c'), 12);
  EXPECT_EQ(HexDigitValue(u'\uFF10'), -1);  // a full-width digit is no hex digit
  EXPECT_EQ(std::string_view(kUpperHexDigits).substr(10), "ABCDEF");
  EXPECT_EQ(std::string_view(kLowerHexDigits).substr(10), "abcdef");
}

TEST(Ascii, PercentDecodeKeepsBadEscapes) {
  EXPECT_EQ(PercentDecode("a%20b%25%C3%bc"), "a b%\xc3\xbc");
  EXPECT_EQ(PercentDecode("100%"), "100%");
  EXPECT_EQ(PercentDecode("%4"), "%4");
  // In %%41 the first % is followed by %4, not two hex digits, so it stays, and %41 then decodes
  // to A.
  EXPECT_EQ(PercentDecode("%zz%4g%%41"), "%zz%4g%A");
  EXPECT_EQ(PercentDecode("%00"), std::string(1, '\0'));
}

}  // namespace
}  // namespace qlx::platform
