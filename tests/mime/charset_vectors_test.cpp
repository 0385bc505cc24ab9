// Known answers of ConvertText and DecodeInlineWords from tests/data/mime/charsets/*.vec,
// each run with iconv off, on, or both as the file says.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "../support/arrow_vectors.h"
#include "mime/charsets.h"
#include "mime/inline_words.h"

namespace qlx::mime {
namespace {

// Sections "[convert FROM TO MODE]" or "[inline TO MODE]"; MODE is own, iconv or both.
struct Section {
  std::string kind;
  int from = 0;
  int to = 0;
  std::string mode;
};

// Reads the kind first and a FROM number only for convert sections, so an inline section's from
// stays 0. For the text "inline 5 own" this gives kind inline, to 5 and mode own. A bad section
// records a failure but is still returned, so its vectors run with whatever fields were read.
Section ParseSection(const qlx::testing::ArrowVector& v) {
  std::istringstream fields(v.section);
  Section section;
  fields >> section.kind;
  if (section.kind == "convert")
    fields >> section.from;
  fields >> section.to >> section.mode;
  EXPECT_TRUE(fields && (section.kind == "convert" || section.kind == "inline") &&
              (section.mode == "own" || section.mode == "iconv" || section.mode == "both"))
      << v.where << ": malformed section";
  return section;
}

// Renders each byte as two upper-case hex digits and a space, so a mismatch shows which byte
// differs. For example, 0xE9 gives 'E' from 0xE9 >> 4 = 14 and '9' from 0xE9 & 15 = 9, making "E9
// ".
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
  // The loop leaves iconv in whatever mode the last vector used; this turns it back on after the
  // test.
  void TearDown() override { SetIconvEnabled(true); }
};

TEST_F(CharsetVectors, KnownAnswers) {
  const std::filesystem::path dir = std::filesystem::path(QLX_TEST_DATA_DIR) / "mime/charsets";
  std::size_t count = 0;
  // Every .vec file in the directory is read, in directory order, and other files are skipped.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".vec")
      continue;
    for (const auto& v : qlx::testing::ReadArrowVectors(entry.path())) {
      const Section section = ParseSection(v);
      for (const bool iconv : {false, true}) {
        // Mode own runs only the pass without iconv, iconv runs only the pass with it, and both
        // runs the two passes.
        if ((iconv && section.mode == "own") || (!iconv && section.mode == "iconv"))
          continue;
        SCOPED_TRACE(v.where + (iconv ? " with iconv" : " without iconv"));
        SetIconvEnabled(iconv);
        if (iconv) {
          // ASSERT ends the whole test here, so a machine without iconv fails instead of skipping
          // the iconv vectors.
          ASSERT_TRUE(IconvAvailable());
        }
        const std::string actual =
            section.kind == "convert"
                ? ConvertText(v.input, static_cast<CharsetId>(section.from),
                              static_cast<CharsetId>(section.to))
                : DecodeInlineWords(v.input, static_cast<CharsetId>(section.to));
        EXPECT_EQ(Hex(actual), Hex(v.expected));
        ++count;
      }
    }
  }
  // Fails if no vector ran, for example when the data directory is empty or its files lack the
  // .vec extension.
  EXPECT_GT(count, 0u);
}

}  // namespace
}  // namespace qlx::mime
