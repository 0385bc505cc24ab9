#include "mime/text_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace qlx::mime {
namespace {

struct SplitCase {
  std::string text;
  std::string delimiter;
  std::string before;
  std::string after;
};

TEST(TextBeforeAfter, SplitAtFirstDelimiterOrKeepWholeText) {
  const std::vector<SplitCase> cases = {
      {"a=b=c", "=", "a", "b=c"},
      {"Content-Type: text/plain", ":", "Content-Type", " text/plain"},
      {"no delimiter", ";", "no delimiter", "no delimiter"},
      {"ab--cd--ef", "--", "ab", "cd--ef"},
      {"=start", "=", "", "start"},
      {"end=", "=", "end", ""},
      {"", "=", "", ""},
      // An empty delimiter never occurs.
      {"abc", "", "abc", "abc"},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.delimiter);
    EXPECT_EQ(TextBefore(c.text, c.delimiter), c.before);
    EXPECT_EQ(TextAfter(c.text, c.delimiter), c.after);
  }
}

struct TokenCase {
  std::string rest;
  std::string delimiter;
  std::string token;
  std::string left;
};

TEST(TakeToken, TrimsSpacesOfBothResults) {
  const std::vector<TokenCase> cases = {
      {"  a b ;  c d ", ";", "a b", "c d"},
      {"KEY value", " ", "KEY", "value"},
      {"only", " ", "only", ""},
      {"\ttab ; x", ";", "\ttab", "x"},  // only the space character is trimmed
      {"a;;b", ";", "a", ";b"},
      {"", ";", "", ""},
      {"abc", "", "abc", ""},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.rest);
    std::string rest = c.rest;
    EXPECT_EQ(TakeToken(rest, c.delimiter), c.token);
    EXPECT_EQ(rest, c.left);
    std::string_view view = c.rest;
    EXPECT_EQ(TakeToken(view, c.delimiter), c.token);
    EXPECT_EQ(view, c.left);
  }
}

TEST(TakeQuotedToken, DelimiterInsideQuotesDoesNotCount) {
  const std::vector<TokenCase> cases = {
      {"\"a,b\",c", ",", "\"a,b\"", "c"},
      {"\"Doe, John\" <addr1>, addr2", ",", "\"Doe, John\" <addr1>", " addr2"},
      {"\"open, never closed", ",", "\"open, never closed", ""},
      // No escape character: the backslash does not protect the quote, which opens a
      // stretch that runs to the end.
      {"a\\\",b", ",", "a\\\",b", ""},
      {" a , b ", ",", " a ", " b "},  // nothing is trimmed
      {"plain", ",", "plain", ""},
      {"x;;y", ";;", "x", "y"},
      {"abc", "", "abc", ""},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.rest);
    std::string rest = c.rest;
    EXPECT_EQ(TakeQuotedToken(rest, c.delimiter, '"'), c.token);
    EXPECT_EQ(rest, c.left);
    std::string_view view = c.rest;
    EXPECT_EQ(TakeQuotedToken(view, c.delimiter, '"'), c.token);
    EXPECT_EQ(view, c.left);
  }
}

TEST(TakeQuotedToken, SplitsAListUntilNothingIsLeft) {
  std::string rest = "a, \"b, c\", , d";
  std::vector<std::string> tokens;
  while (!rest.empty()) {
    tokens.push_back(Trim(TakeQuotedToken(rest, ",", '"')));
  }
  EXPECT_EQ(tokens, (std::vector<std::string>{"a", "\"b, c\"", "", "d"}));
}

TEST(TextBetween, CountsNestedPairs) {
  struct Case {
    std::string open, close, text, expected;
  };
  const std::vector<Case> cases = {
      {"<", ">", "<part1.abc>", "part1.abc"},
      {"<", ">", "x<a<b>c>y", "a<b>c"},
      {"<", ">", "abc", "abc"},
      {"<", ">", "<>", ""},
      {"<", ">", "<", "<"},         // shorter than both marks
      {"<", ">", "<abc", "<abc"},   // no close mark
      {"<", ">", "abc>", "abc>"},   // no open mark
      {"<", ">", "<a<b>", "a<b>"},  // close never balances: the scan runs out
      {"<<", ">>", "x<<a>>y", "a"},
      {"(", ")", "f(a(b)c(d))e", "a(b)c(d)"},
      {"", ">", "a>", "a>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextBetween(c.open, c.close, c.text), c.expected);
  }
}

TEST(Trim, RemovesControlCharactersAndSpaces) {
  EXPECT_EQ(Trim(" \t\r\na b\x01 \x1f"), "a b");
  EXPECT_EQ(Trim("\x7f x \xa0"), "\x7f x \xa0");  // DEL and 8-bit bytes stay
  EXPECT_EQ(TrimRight("  a \t"), "  a");
  EXPECT_EQ(Trim("   "), "");
}

struct UnfoldCase {
  std::vector<std::string> lines;
  std::size_t start;
  std::string expected;
  std::size_t next;
};

TEST(UnfoldHeaderLine, JoinsContinuationLines) {
  const std::vector<UnfoldCase> cases = {
      {{"Subject: a", "\tb", "", "body"}, 0, "Subject: a b", 2},
      // The last line of the list is still taken as a continuation.
      {{"Subject: a", " b"}, 0, "Subject: a b", 2},
      {{"To: x,", "  \"Doe\" <d>", ":odd", "=more", "From: y"},
       0,
       "To: x, \"Doe\" <d> :odd =more",
       4},
      // Tabs inside a continuation become spaces; tabs of the first line stay.
      {{"A:\tx", " \ty\tz \t"}, 0, "A:\tx y z", 2},
      {{"", " not a continuation"}, 0, "", 1},
      {{"X: 1  \t", "Y: 2"}, 0, "X: 1", 1},
      // A line of spaces after a header line is absorbed.
      {{"X: 1", "   ", "Y: 2"}, 0, "X: 1", 2},
      // On its own, it yields empty text and ends a header.
      {{"   ", "Y: 2"}, 0, "", 1},
      {{"a", "b"}, 1, "b", 2},
  };
  for (const UnfoldCase& c : cases) {
    SCOPED_TRACE(c.lines.front());
    std::size_t index = c.start;
    EXPECT_EQ(UnfoldHeaderLine(c.lines, index), c.expected);
    EXPECT_EQ(index, c.next);
  }
}

TEST(UnfoldHeaderLine, AcceptsViewsAndStopsAtTheEnd) {
  const std::vector<std::string_view> lines = {"K: v"};
  std::size_t index = 0;
  EXPECT_EQ(UnfoldHeaderLine(lines, index), "K: v");
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(UnfoldHeaderLine(lines, index), "");
  EXPECT_EQ(index, 1u);
}

}  // namespace
}  // namespace qlx::mime
