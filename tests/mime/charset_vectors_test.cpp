// Known answers of ConvertText and DecodeInlineWords from tests/data/mime/charsets/*.vec,
// each run with iconv off, on, or both as the file says.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mime/charsets.h"
#include "mime/inline_words.h"

namespace qlx::mime {
namespace {

// "[convert FROM TO MODE]" or "[inline TO MODE]", then lines "input" -> "expected" with the
// escapes \r \n \t \\ \" \xHH; "#" starts a comment line.
struct Vector {
  std::string where;
  std::string kind;
  int from = 0;
  int to = 0;
  std::string mode;
  std::string input;
  std::string expected;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

bool ReadQuoted(const std::string& text, std::size_t& at, std::string& out) {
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

std::vector<Vector> ReadVectors(const std::filesystem::path& path) {
  std::vector<Vector> vectors;
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  Vector section;
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    if (text.empty() || text[0] == '#')
      continue;
    const std::string where = path.filename().string() + ":" + std::to_string(number);
    if (text[0] == '[') {
      std::istringstream fields(text.substr(1, text.find(']') - 1));
      section = {};
      fields >> section.kind;
      if (section.kind == "convert")
        fields >> section.from;
      fields >> section.to >> section.mode;
      EXPECT_TRUE(fields && (section.kind == "convert" || section.kind == "inline") &&
                  (section.mode == "own" || section.mode == "iconv" || section.mode == "both"))
          << where << ": malformed section";
      continue;
    }
    Vector v = section;
    v.where = where;
    std::size_t at = 0;
    const bool ok = ReadQuoted(text, at, v.input) && text.compare(at, 4, " -> ") == 0 &&
                    (at += 4, ReadQuoted(text, at, v.expected)) && at == text.size();
    EXPECT_TRUE(ok) << where << ": malformed vector";
    if (ok)
      vectors.push_back(v);
  }
  return vectors;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  for (const unsigned char c : bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
    out += ' ';
  }
  return out;
}

class CharsetVectors : public ::testing::Test {
 protected:
  void TearDown() override { SetIconvEnabled(true); }
};

TEST_F(CharsetVectors, KnownAnswers) {
  const std::filesystem::path dir = std::filesystem::path(QLX_TEST_DATA_DIR) / "mime/charsets";
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".vec")
      continue;
    for (const Vector& v : ReadVectors(entry.path())) {
      for (const bool iconv : {false, true}) {
        if ((iconv && v.mode == "own") || (!iconv && v.mode == "iconv"))
          continue;
        SCOPED_TRACE(v.where + (iconv ? " with iconv" : " without iconv"));
        SetIconvEnabled(iconv);
        if (iconv) {
          ASSERT_TRUE(IconvAvailable());
        }
        const std::string actual =
            v.kind == "convert"
                ? ConvertText(v.input, static_cast<CharsetId>(v.from), static_cast<CharsetId>(v.to))
                : DecodeInlineWords(v.input, static_cast<CharsetId>(v.to));
        EXPECT_EQ(Hex(actual), Hex(v.expected));
        ++count;
      }
    }
  }
  EXPECT_GT(count, 0u);
}

}  // namespace
}  // namespace qlx::mime
