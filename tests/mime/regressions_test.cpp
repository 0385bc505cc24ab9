// Every input that once broke message decoding (tests/data/regressions/NAME.eml) must now
// decode, walk and decode every part without a crash or a hang, and give the part tree kept in
// NAME.tree beside it.

#include <gtest/gtest.h>

#include <filesystem>

#include "mime/message.h"
#include "part_tree.h"
#include "platform/codepage.h"

namespace qlx::mime {
namespace {

namespace fs = std::filesystem;

class Regressions : public ::testing::Test {
 protected:
  // The trees name the charset that unlabelled parts fall back to.
  void SetUp() override { platform::SetSystemCodePage(1252); }
  void TearDown() override { platform::SetSystemCodePage(0); }
};

TEST_F(Regressions, EveryKnownBadMessageDecodesToItsTree) {
  const fs::path folder = fs::path(QLX_TEST_DATA_DIR) / "regressions";
  int inputs = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".eml") {
      continue;
    }
    SCOPED_TRACE(entry.path().filename().string());
    fs::path expected = entry.path();
    expected.replace_extension(".tree");
    ASSERT_TRUE(fs::exists(expected)) << "no expected tree " << expected;

    TMimeMessage message;
    message.SourceLines() = LineList::FromFile(entry.path().string());
    message.Header().SetCharset(kCharsetUtf8);
    message.DecodeMessage();
    message.RootPart().SetOnWalkPart([](TMimePart& part, int) {
      part.DecodePartHeader();
      part.SetOutputCharset(kCharsetUtf16);
      part.DecodePart();
    });
    message.RootPart().WalkParts();
    EXPECT_EQ(testing::DescribeTree(message), testing::ReadTreeFile(expected));
    ++inputs;
  }
  EXPECT_GT(inputs, 0) << "no regression inputs in " << folder;
}

}  // namespace
}  // namespace qlx::mime
