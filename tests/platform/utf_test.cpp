/*
 * Checks the UTF-8 and UTF-16 conversions in both directions. Well-formed text must round-trip
 * exactly, including a four-byte character that becomes a surrogate pair and an embedded NUL. In
 * the malformed UTF-8 cases, each byte of a rejected sequence becomes its own U+FFFD.
 */
#include "platform/utf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx::platform {
namespace {

TEST(Utf, RoundTripsAndReplacesMalformedSequences) {
  const std::vector<std::pair<std::string, std::u16string>> valid = {
      {"", u""},
      {"plain", u"plain"},
      {"\xC3\xB6\xE2\x82\xAC", u"ö€"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {std::string("nul\0inside", 10), std::u16string(u"nul\0inside", 10)},
  };
  for (const auto& [utf8, utf16] : valid) {
    SCOPED_TRACE(utf8);
    EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
    EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
  }
  const std::vector<std::pair<std::string, std::u16string>> badUtf8 = {
      {"\xC3", u"\xFFFD"},                                // cut short
      {"\xC0\xAF", u"\xFFFD\xFFFD"},                      // overlong
      {"\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},            // surrogate
      {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},  // above U+10FFFF
      {"a\x80z", u"a\xFFFDz"},
  };
  for (const auto& [utf8, utf16] : badUtf8) {
    SCOPED_TRACE(utf8);
    EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
  }
  // A high surrogate followed by a non-surrogate and a trailing lone low surrogate both count as
  // unpaired; each becomes EF BF BD, the UTF-8 form of U+FFFD.
  EXPECT_EQ(Utf16ToUtf8(u"a\xD800z\xDC00"), "a\xEF\xBF\xBDz\xEF\xBF\xBD");
}

}  // namespace
}  // namespace qlx::platform
