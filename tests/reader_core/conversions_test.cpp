/*
 * Tests the text conversions between UTF-8, the system code page and UTF-16, driven by records in
 * a vector file, and also tests mailbox formatting. Each record sets the system code page before
 * it converts, and the fixture resets the code page to 0 afterward.
 */
#include "reader/core/conversions.h"

#include <gtest/gtest.h>

#include "../support/vec_file.h"
#include "platform/codepage.h"

namespace qlx::reader {
namespace {

// Takes two hex digits out of every three characters, so "41 42" yields bytes 0x41 and 0x42; a
// lone trailing digit is ignored.
std::string Hex(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 3)
    bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
  return bytes;
}

// Takes four hex digits out of every five characters, so "0041 00E9" yields two UTF-16 units; the
// bound i + 3 < size + 1 requires a full group of four to remain.
std::u16string Units(const std::string& text) {
  std::u16string units;
  for (std::size_t i = 0; i + 3 < text.size() + 1; i += 5)
    units += static_cast<char16_t>(std::stoi(text.substr(i, 4), nullptr, 16));
  return units;
}

class SystemCodePage : public ::testing::Test {
 protected:
  void TearDown() override { platform::SetSystemCodePage(0); }
};

// Records: CodePage, Bytes (hex bytes), Wide (hex UTF-16 units), Function.
TEST_F(SystemCodePage, ConversionsMatchTheirVectors) {
  const auto records = qlx::testing::ReadVecFile(QLX_TEST_DATA_DIR "/reader/conversions.vec");
  ASSERT_FALSE(records.empty());
  for (const auto& record : records) {
    const std::string& function = record.at("Section");
    SCOPED_TRACE(function + " " + record.at("Bytes"));
    // The code page is set before the text is decoded, because both system-page functions depend
    // on it.
    platform::SetSystemCodePage(std::stoi(record.at("CodePage")));
    const std::string bytes = Hex(record.at("Bytes"));
    const std::u16string wide = Units(record.at("Wide"));
    if (function == "Utf8ToWide")
      EXPECT_EQ(Utf8ToWide(bytes), wide);
    else if (function == "WideToUtf8")
      EXPECT_EQ(WideToUtf8(wide), bytes);
    else if (function == "SystemToWide")
      EXPECT_EQ(SystemToWide(bytes), wide);
    else if (function == "WideToSystem")
      EXPECT_EQ(WideToSystem(wide), bytes);
    else
      ADD_FAILURE() << "unknown section";
  }
}

// A quoted display name loses its quotes, an address alone in angle brackets loses the brackets,
// and empty input stays empty.
TEST(FormatMailbox, DisplayNameAndAddressOrTheAddressAlone) {
  struct Case {
    const char* mailbox;
    const char* shown;
  } cases[] = {
      {"Jane Roe <jane@example.org>", "Jane Roe <jane@example.org>"},
      {"\"Roe, Jane\" <jane@example.org>", "Roe, Jane <jane@example.org>"},
      {"jane@example.org", "jane@example.org"},
      {"<jane@example.org>", "jane@example.org"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatMailbox(c.mailbox), c.shown) << c.mailbox;
}

}  // namespace
}  // namespace qlx::reader
