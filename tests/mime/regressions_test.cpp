// Every input that once broke message decoding (tests/data/regressions/*.eml) must now
// decode, walk and decode every part without a crash or a hang.

#include <gtest/gtest.h>

#include <filesystem>

#include "mime/message.h"

namespace qlx::mime {
namespace {

namespace fs = std::filesystem;

TEST(Regressions, EveryKnownBadMessageDecodes) {
  const fs::path folder = fs::path(QLX_TEST_DATA_DIR) / "regressions";
  int inputs = 0;
  for (const auto& entry :
       fs::exists(folder) ? fs::directory_iterator(folder) : fs::directory_iterator()) {
    if (entry.path().extension() != ".eml") {
      continue;
    }
    SCOPED_TRACE(entry.path().filename().string());
    TMimeMessage message;
    message.SourceLines() = LineList::FromFile(entry.path().string());
    message.Header().SetCharset(kCharsetUtf8);
    message.DecodeMessage();
    int parts = 0;
    message.RootPart().SetOnWalkPart([&parts](TMimePart& part, int) {
      ++parts;
      part.DecodePartHeader();
      part.SetOutputCharset(kCharsetUtf16);
      part.DecodePart();
    });
    message.RootPart().WalkParts();
    EXPECT_GT(parts, 0);
    ++inputs;
  }
  if (inputs == 0) {
    GTEST_SKIP() << "no regression inputs yet";
  }
}

}  // namespace
}  // namespace qlx::mime
