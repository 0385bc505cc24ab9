// `inkvault pdf` run for real: the sample as PDF with its header texts, attachment names and
// inline image (read back with poppler's pdftotext and pdfimages), and the refusals that leave
// no file behind.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "inkvault_runner.h"

namespace fs = std::filesystem;

using qlx::testing::ReadFile;
using qlx::testing::WriteFile;

namespace {

const fs::path kData = QLX_TEST_DATA_DIR;

class PdfCommand : public qlx::testing::InkvaultTest {
 protected:
  void SetUp() override {
    if (!fs::exists(QLX_BINARY_DIR "/src/cli/inkvault-pdf")) {
      GTEST_SKIP() << "inkvault-pdf is built only where Qt 6 WebEngine is";
    }
    // The helper runs the browser engine, which frees some objects through a base pointer of
    // another size and keeps a few allocations for good; neither is ours (as for the GUI
    // tests). The caller's other sanitizer settings stay; the last setting of a flag counts.
    const char* caller = std::getenv("ASAN_OPTIONS");
    std::string options = caller != nullptr ? caller : "detect_leaks=1";
    if (options.find("new_delete_type_mismatch=0") == std::string::npos) {
      options += ":new_delete_type_mismatch=0";
    }
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    setenv("LSAN_OPTIONS",
           ("suppressions=" + (kData / "../reader_ui/lsan.supp").string() + ":print_suppressions=0")
               .c_str(),
           0);
    fs::copy_file(kData / "../../examples/welcome.qlxivl", Dir() / "welcome.qlxivl");
    WriteFile(Dir() / "pass", "inkvault\n");
    WriteFile(Dir() / "wrong", "not it\n");
  }

  // The output of a poppler tool run on a file of the scratch directory ("pdftotext" with
  // "-" for standard output, "pdfimages -list" without).
  std::string Poppler(const std::string& tool, const std::string& file) const {
    const std::string to = tool.rfind("pdftotext", 0) == 0 ? " -" : "";
    const std::string command = "cd '" + Dir().string() + "' && " + tool + " '" + file + "'" + to +
                                " >poppler.out 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadFile(Dir() / "poppler.out");
  }
};

TEST_F(PdfCommand, TheSampleWithHeaderBodyAttachmentsAndInlineImage) {
  const auto r = Run("pdf welcome.qlxivl -a reader@example.com --passphrase-file pass -o w.pdf");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadFile(Dir() / "w.pdf").substr(0, 5), "%PDF-");
  // The decrypted copy beside the sealed file went at once.
  EXPECT_FALSE(fs::exists(Dir() / "welcome.eml"));

  const std::string text = Poppler("pdftotext -enc UTF-8", "w.pdf");
  for (const char* expected :
       {"Subject:", "Welcome to Inkvault", "From:", "team@inkvault.example",
        "Date:", "To:", "Lee, Morgan <morgan.lee@example.org>", "Cc:", "archive@example.net",
        "Hello Reader", "Attachments:", "getting-started.txt", "Fr\xC3\xA5gor-och-svar.txt"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  // The seal picture the body shows by content id.
  const std::string images = Poppler("pdfimages -list", "w.pdf");
  EXPECT_NE(images.find(" image "), std::string::npos) << images;

  // The --eml form gives the same texts.
  const auto eml =
      Run("pdf --eml '" + (kData / "../../examples/welcome.eml").string() + "' -o e.pdf");
  ASSERT_EQ(eml.status, 0) << eml.err;
  EXPECT_NE(Poppler("pdftotext -enc UTF-8", "e.pdf").find("Hello Reader"), std::string::npos);
}

TEST_F(PdfCommand, NeverReplacesWithoutForceAndLeavesNothingOnFailure) {
  WriteFile(Dir() / "mine.pdf", "my own file");
  const auto kept =
      Run("pdf welcome.qlxivl -a reader@example.com --passphrase-file pass -o mine.pdf");
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.err, "inkvault: Cannot create file \"mine.pdf\". File exists\n");
  EXPECT_EQ(ReadFile(Dir() / "mine.pdf"), "my own file");

  const auto forced =
      Run("pdf welcome.qlxivl -a reader@example.com --passphrase-file pass -o mine.pdf --force");
  ASSERT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(ReadFile(Dir() / "mine.pdf").substr(0, 5), "%PDF-");

  const struct {
    const char* args;
    int status;
    const char* error;
  } failures[] = {
      {"pdf welcome.qlxivl -a reader@example.com --passphrase-file wrong -o bad.pdf", 1,
       "inkvault: Invalid passphrase.\n"},
      {"pdf missing.qlxivl -a reader@example.com --passphrase-file pass -o bad.pdf", 1,
       "inkvault: Cannot open file \"missing.qlxivl\". No such file or directory\n"},
      {"pdf --eml missing.eml -o bad.pdf", 1, nullptr},
      {"pdf welcome.qlxivl -a reader@example.com --passphrase-file pass -o -", 2, nullptr},
      {"pdf welcome.qlxivl -a reader@example.com --passphrase-file pass", 2, nullptr},
  };
  for (const auto& failure : failures) {
    const auto r = Run(failure.args);
    EXPECT_EQ(r.status, failure.status) << failure.args << "\n" << r.err;
    if (failure.error != nullptr) {
      EXPECT_EQ(r.err, failure.error) << failure.args;
    } else {
      EXPECT_EQ(r.err.rfind("inkvault: ", 0), 0u) << r.err;
    }
    EXPECT_FALSE(fs::exists(Dir() / "bad.pdf")) << failure.args;
  }
}

}  // namespace
