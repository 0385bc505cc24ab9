#include "mime/transfer_decoders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "../support/arrow_vectors.h"

namespace qlx::mime {
namespace {

// Vector files: the section names the decoder.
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
    for (const auto& v : qlx::testing::ReadArrowVectors(entry.path())) {
      SCOPED_TRACE(v.where);
      const auto decoder = decoders.find(v.section);
      ASSERT_NE(decoder, decoders.end()) << "unknown kind " << v.section;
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
