// The own single-byte tables against the C library's iconv, byte by byte. They must agree
// except where the own table follows another edition or leaves a byte unassigned.

#include <gtest/gtest.h>

#include <string>

#include "mime/charsets.h"

namespace qlx::mime {
namespace {

constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";

class CharsetTables : public ::testing::Test {
 protected:
  void TearDown() override { SetIconvEnabled(true); }

  static std::string Decode(char byte, CharsetId id, bool iconv) {
    SetIconvEnabled(iconv);
    return ConvertText(std::string(1, byte), id, kCharsetUtf8);
  }
};

TEST_F(CharsetTables, AgreeWithIconvOnEveryByte) {
  ASSERT_TRUE(IconvAvailable());
  for (int id = 0; id <= kCharsetIbm852; ++id) {
    if (id == kCharsetKamenicky) {
      continue;  // iconv does not know it
    }
    for (int byte = 0; byte < 256; ++byte) {
      SCOPED_TRACE(CharsetName(static_cast<CharsetId>(id)) + " byte " + std::to_string(byte));
      const char c = static_cast<char>(byte);
      const std::string own = Decode(c, static_cast<CharsetId>(id), false);
      const std::string library = Decode(c, static_cast<CharsetId>(id), true);
      if (own == kReplacementUtf8) {
        // Unassigned here; iconv skips such a byte, or knows a later edition's character.
        const bool laterEdition =
            id == kCharsetIso88597 && (byte == 0xA4 || byte == 0xA5 || byte == 0xAA);
        EXPECT_TRUE(library.empty() || laterEdition) << library;
        continue;
      }
      EXPECT_EQ(own, library);
    }
  }
}

TEST_F(CharsetTables, EncodeWhatTheyDecode) {
  for (int id = 0; id <= kCharsetIbm852; ++id) {
    for (int byte = 0x80; byte < 256; ++byte) {
      SCOPED_TRACE(CharsetName(static_cast<CharsetId>(id)) + " byte " + std::to_string(byte));
      const std::string utf8 = Decode(static_cast<char>(byte), static_cast<CharsetId>(id), false);
      if (utf8 == kReplacementUtf8) {
        continue;
      }
      EXPECT_EQ(ConvertText(utf8, kCharsetUtf8, static_cast<CharsetId>(id)),
                std::string(1, static_cast<char>(byte)));
    }
  }
}

}  // namespace
}  // namespace qlx::mime
