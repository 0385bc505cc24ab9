#pragma once

// Known-answer files of byte strings: "[section]" lines, then one vector a line,
// "input" -> "expected", with the escapes \r \n \t \\ \" \xHH; "#" starts a comment line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qlx::testing {

struct ArrowVector {
  std::string where;    // file:line, for failure messages
  std::string section;  // the text between the brackets of the section it sits in
  std::string input;
  std::string expected;
};

namespace detail {

inline int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Reads one quoted string starting at `at` (the opening quote); advances `at` past it.
inline bool ReadQuoted(const std::string& text, std::size_t& at, std::string& out) {
  if (at >= text.size() || text[at] != '"')
    return false;
  out.clear();
  for (++at; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      ++at;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++at >= text.size())
      return false;
    switch (text[at]) {
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case 'x': {
        if (at + 2 >= text.size())
          return false;
        const int high = HexDigit(text[at + 1]);
        const int low = HexDigit(text[at + 2]);
        if (high < 0 || low < 0)
          return false;
        out += static_cast<char>(high * 16 + low);
        at += 2;
        break;
      }
      default:
        return false;
    }
  }
  return false;
}

}  // namespace detail

// Every vector of the file; a malformed line fails the test that reads it.
inline std::vector<ArrowVector> ReadArrowVectors(const std::filesystem::path& path) {
  std::vector<ArrowVector> vectors;
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::string section;
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    if (text.empty() || text[0] == '#')
      continue;
    if (text[0] == '[') {
      section = text.substr(1, text.find(']') - 1);
      continue;
    }
    ArrowVector v{path.filename().string() + ":" + std::to_string(number), section, {}, {}};
    std::size_t at = 0;
    const bool ok = detail::ReadQuoted(text, at, v.input) && text.compare(at, 4, " -> ") == 0 &&
                    (at += 4, detail::ReadQuoted(text, at, v.expected)) && at == text.size();
    EXPECT_TRUE(ok) << v.where << ": malformed vector";
    if (ok)
      vectors.push_back(std::move(v));
  }
  return vectors;
}

}  // namespace qlx::testing
