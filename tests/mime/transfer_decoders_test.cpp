#include "mime/transfer_decoders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qlx::mime {
namespace {

// Vector files: "[kind]" lines choose the decoder, then one vector per line:
// "input" -> "expected", with the escapes \r \n \t \\ \" \xHH. "#" starts a comment line.
struct Vector {
  std::string file;
  int line = 0;
  std::string kind;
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

// Reads one quoted string starting at `at` (the opening quote); advances `at` past it.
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
  std::string kind;
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    if (text.empty() || text[0] == '#')
      continue;
    if (text[0] == '[') {
      kind = text.substr(1, text.find(']') - 1);
      continue;
    }
    Vector v{path.filename().string(), number, kind, {}, {}};
    std::size_t at = 0;
    const bool ok = ReadQuoted(text, at, v.input) && text.compare(at, 4, " -> ") == 0 &&
                    (at += 4, ReadQuoted(text, at, v.expected)) && at == text.size();
    EXPECT_TRUE(ok) << path << ":" << number << ": malformed vector";
    if (ok)
      vectors.push_back(v);
  }
  return vectors;
}

TEST(TransferDecoders, KnownAnswers) {
  const std::map<std::string, std::function<std::string(const std::string&)>> decoders = {
      {"qp", [](const std::string& s) { return DecodeQpText(s); }},
      {"base64", [](const std::string& s) { return DecodeBase64Text(s); }},
      {"uu", [](const std::string& s) { return DecodeUuLine(s); }},
      {"xx", [](const std::string& s) { return DecodeXxLine(s); }},
  };
  const std::filesystem::path dir = std::filesystem::path(QLX_TEST_DATA_DIR) / "mime/decoders";
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".vec")
      continue;
    for (const Vector& v : ReadVectors(entry.path())) {
      SCOPED_TRACE(v.file + ":" + std::to_string(v.line));
      const auto decoder = decoders.find(v.kind);
      ASSERT_NE(decoder, decoders.end()) << "unknown kind " << v.kind;
      EXPECT_EQ(decoder->second(v.input), v.expected);
      ++count;
    }
  }
  EXPECT_GT(count, 0u);
}

TEST(DecodeSextets, PaddingAndUnknownCharacters) {
  const std::string alphabet = std::string(kBase64Alphabet) + "=";
  EXPECT_EQ(DecodeSextets("QUJD", alphabet), "ABC");
  EXPECT_EQ(DecodeSextets("QUI=", alphabet), "AB");
  EXPECT_EQ(DecodeSextets("QQ==", alphabet), "A");
  // Positions past the end of the text count as padding.
  EXPECT_EQ(DecodeSextets("QUI", alphabet), "AB");
  EXPECT_EQ(DecodeSextets("Q", alphabet), std::string("\x40", 1));
  // Characters outside the alphabet count as 0 and still take their place in a group.
  EXPECT_EQ(DecodeSextets("*UJD", alphabet), DecodeSextets("AUJD", alphabet));
  // A padding mark in third place ends the group even when a fourth character follows.
  EXPECT_EQ(DecodeSextets("QU=D", alphabet), "A");
  EXPECT_EQ(DecodeSextets("", alphabet), "");
}

}  // namespace
}  // namespace qlx::mime
