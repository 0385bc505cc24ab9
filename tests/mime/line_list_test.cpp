/*
 * Tests for LineList, a list of lines whose slices and copies can share line bytes. The tests
 * cover splitting text at line ends, half-open slices that clamp to the list, appends that never
 * change the source of a slice or copy, and lines that stay valid after their source list is gone.
 * They also check TrimmedRight, JoinedWith, equality and reading a file as raw bytes.
 */
#include "mime/line_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace qlx::mime {
namespace {

using Lines = std::vector<std::string>;

TEST(LineList, FromTextSplitsAtEveryLineEnd) {
  struct Case {
    std::string text;
    Lines lines;
  };
  // CR, LF and CRLF each end a line, and a final line end adds no empty line. "\n\r" counts as two
  // ends and so does "\r\r\n", each giving an empty line between. NUL bytes stay inside a line.
  const std::vector<Case> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineList::FromText(c.text).ToVector(), c.lines) << c.text;
  }
}

TEST(LineList, SlicesShareAndClamp) {
  const LineList list = LineList::FromText("0\n1\n2\n3\n4");
  EXPECT_EQ(list.Slice(1, 3).ToVector(), (Lines{"1", "2"}));
  EXPECT_EQ(list.Slice(3).ToVector(), (Lines{"3", "4"}));
  EXPECT_EQ(list.Slice(4, 2).size(), 0u);
  EXPECT_EQ(list.Slice(9).size(), 0u);
  EXPECT_EQ(list.Slice(1, 4).Slice(1, 2).ToVector(), Lines{"2"});
  EXPECT_EQ(list.Slice(2, 3)[0].data(), list[2].data());  // no copy of the bytes
}

TEST(LineList, AppendingToASliceLeavesTheOriginalAlone) {
  LineList list = LineList::FromText("a\nb\nc");
  LineList slice = list.Slice(0, 2);
  // Appending to the slice adds "x" after "b" in the slice only; the list still ends in "c".
  slice.Append("x");
  EXPECT_EQ(slice.ToVector(), (Lines{"a", "b", "x"}));
  EXPECT_EQ(list.ToVector(), (Lines{"a", "b", "c"}));
  LineList copy = list;
  copy.Append(slice);
  EXPECT_EQ(copy.ToVector(), (Lines{"a", "b", "c", "a", "b", "x"}));
  EXPECT_EQ(list.size(), 3u);
}

TEST(LineList, LinesOutliveTheListsTheyCameFrom) {
  LineList kept;
  {
    LineList source = LineList::FromText("one  \ntwo\t\n");
    // The kept lines come from a temporary list and a trimmed slice of another one. Reading them
    // after the block shows the lines keep their bytes alive.
    kept = source.Slice(1).TrimmedRight();
    LineList appended;
    appended.Append("three");
    kept.Append(appended);
  }
  EXPECT_EQ(kept.ToVector(), (Lines{"two", "three"}));
}

TEST(LineList, RepeatedDetachingDoesNotChainStorage) {
  LineList list{"first"};
  for (int i = 0; i < 20000; ++i) {
    // From one line the list grows to 4. After that each round drops the first line and appends
    // one, so it stays at 4 through all 20000 rounds.
    list = list.Slice(list.size() > 3 ? 1 : 0);
    list.Append("line");
  }
  EXPECT_EQ(list.size(), 4u);
}

TEST(LineList, AppendingAListToItself) {
  LineList list{"a", "b"};
  // The appended lines are the ones present before the call, so the list doubles once.
  list.Append(list);
  EXPECT_EQ(list.ToVector(), (Lines{"a", "b", "a", "b"}));
}

TEST(LineList, TrimmedRightOnlyTouchesTrailingBlanks) {
  const LineList list = LineList::FromText(" a \n\tb\t\n \nc");
  // Only trailing spaces and tabs go, and a line of blanks becomes empty. A line with nothing to
  // trim keeps its bytes rather than a copy.
  EXPECT_EQ(list.TrimmedRight().ToVector(), (Lines{" a", "\tb", "", "c"}));
  const LineList clean = LineList::FromText("a\nb");
  EXPECT_EQ(clean.TrimmedRight()[0].data(), clean[0].data());
}

TEST(LineList, JoinedClearAndEquality) {
  LineList list{"a", "", "b"};
  // The separator also follows the last line, while an empty list joins to "". Equality compares
  // lines only, so a trailing newline in the source text makes no difference.
  EXPECT_EQ(list.JoinedWith("\r\n"), "a\r\n\r\nb\r\n");
  EXPECT_EQ(LineList().JoinedWith("\r\n"), "");
  EXPECT_EQ(list, LineList::FromText("a\n\nb\n"));
  EXPECT_FALSE(list == LineList::FromText("a\n\nc"));
  list.Clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.begin(), list.end());
}

TEST(LineList, FromFileReadsBytesAndReportsMissingFiles) {
  const std::string path = ::testing::TempDir() + "line_list_test.txt";
  {
    std::ofstream out(path, std::ios::binary);
    // Binary mode writes the CRLF and the 0xFF byte unchanged, and FromFile must split and keep
    // them the same way.
    out << "x\r\ny\xFF\n";
  }
  EXPECT_EQ(LineList::FromFile(path).ToVector(), (Lines{"x", "y\xFF"}));
  std::remove(path.c_str());
  // Once the file is removed, reading it throws std::runtime_error.
  EXPECT_THROW(LineList::FromFile(path), std::runtime_error);
}

}  // namespace
}  // namespace qlx::mime
