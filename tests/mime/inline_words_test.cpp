/*
 * Tests DecodeInlineWords on large and awkward values. Whitespace between adjacent encoded words
 * disappears. Text that only looks like the start of a word passes through unchanged. Bytes
 * outside words are copied as they are, whatever the target charset.
 */
#include "mime/inline_words.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx::mime {
namespace {

TEST(DecodeInlineWords, ManyAdjacentWordsJoinWithoutTheirSpaces) {
  std::string value;
  for (int n = 0; n < 100000; ++n) {
    // 100000 words alternate between B and Q encoding and are separated by a space or by CRLF and
    // a tab. Both separators vanish between words.
    value += n % 2 == 0 ? "=?UTF-8?B?w6k=?= " : "=?ISO-8859-1?Q?=E9?=\r\n\t";
  }
  std::string expected;
  for (int n = 0; n < 100000; ++n) {
    expected += "\xC3\xA9";
  }
  expected += "\r\n\t";  // after the last word it is plain text
  EXPECT_EQ(DecodeInlineWords(value, kCharsetUtf8), expected);
}

TEST(DecodeInlineWords, LongValuesWithoutCompleteWordsStayAsTheyAre) {
  // Neither value ever contains a complete word, since no "?=" closes the start markers.
  const std::string unfinished = "=?" + std::string(1 << 20, '?');
  EXPECT_EQ(DecodeInlineWords(unfinished, kCharsetUtf8), unfinished);
  std::string starts;
  while (starts.size() < (1u << 20)) {
    starts += "=?a?b ";
  }
  EXPECT_EQ(DecodeInlineWords(starts, kCharsetUtf8), starts);
}

TEST(DecodeInlineWords, TextAroundWordsIsKeptByteForByte) {
  // The length constructor keeps the NUL byte, making eight bytes. Although the target is
  // Windows-1252, they are not converted.
  const std::string raw("\xE9\x00\xFF tail", 8);
  const std::string value = "=?UTF-8?Q?x?=" + raw;
  EXPECT_EQ(DecodeInlineWords(value, kCharsetWindows1252), "x" + raw);
}

}  // namespace
}  // namespace qlx::mime
