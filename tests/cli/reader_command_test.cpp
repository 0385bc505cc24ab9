/*
 * Runs the built binary's show, render and extract subcommands end to end in a scratch directory,
 * checking exit status, standard output, standard error and the files left behind. Each message is
 * run both sealed and through --eml to show the two forms agree, and Names snapshots prove that no
 * decrypted copy stays beside the sealed file. Runtime failures exit 1, usage errors exit 2, and
 * existing files are replaced only with --force.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "inkvault_runner.h"

namespace fs = std::filesystem;

using qlx::testing::ReadFile;
using qlx::testing::WriteFile;
using Result = qlx::testing::CommandResult;

namespace {

// File names directly inside dir, without recursing, kept as a set so order does not matter; the
// iterator throws if dir does not exist.
std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

const fs::path kData = QLX_TEST_DATA_DIR;
// The unsealed form of the sealed sample, passed as an absolute path in single quotes because the
// command line goes through a shell, which the 3<morgan redirection below needs too.
const fs::path kWelcomeEml = kData / "../../examples/welcome.eml";

// Runs the real `inkvault` binary for show, render and extract in a scratch directory that
// holds copies of the sealed sample and fixtures.
class ReaderCommand : public qlx::testing::InkvaultTest {
 protected:
  void SetUp() override {
    fs::copy_file(kData / "../../examples/welcome.qlxivl", m_dir / "welcome.qlxivl");
    fs::copy_file(kData / "container/sealed/plain.qlxivl", m_dir / "plain.qlxivl");
    WriteFile(m_dir / "pass", "inkvault\n");
  }
  // Bound at construction to the base class's scratch directory, before SetUp runs, and used by
  // every test.
  const fs::path& m_dir = Dir();
};

TEST_F(ReaderCommand, ShowPrintsTheLabelsAndTheTextBodyOfBothForms) {
  // A second recipient's passphrase with no trailing newline, unlike pass, read through descriptor
  // 3 by the third command.
  WriteFile(m_dir / "morgan", "morgan");
  const std::string expected = ReadFile(kData / "reader/welcome.show.txt");
  // Taken once, after both passphrase files exist, so all three runs are compared with the same
  // listing.
  const std::set<std::string> before = Names(m_dir);
  for (const std::string& args :
       {"show --eml '" + kWelcomeEml.string() + "'",
        std::string("show welcome.qlxivl -a reader@example.com --passphrase-file pass"),
        std::string("show welcome.qlxivl -a morgan.lee@example.org --passphrase-fd 3 3<morgan")}) {
    SCOPED_TRACE(args);
    const Result r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");
    // The sealed form leaves no decrypted file behind.
    EXPECT_EQ(Names(m_dir), before);
  }
}

TEST_F(ReaderCommand, ShowRendersAnHtmlOnlyBodyAsPlainText) {
  const Result r = Run("show --eml '" + (kData / "reader/html_only.eml").string() + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  // The HTML-only body comes out as text under the labels, with characters in UTF-8, paragraphs
  // separated by blank lines and list items as lines starting with "- ".
  EXPECT_EQ(r.out,
            "Subject: HTML only\n"
            "From: Roe, Jane <jane@example.org>\n"
            "Date: 12/12/26 10:00:00\n"
            "To: reader@example.com\n"
            "\n"
            "Caf\xC3\xA9 & more\n"
            "\n"
            "First paragraph, spread over lines.\n"
            "\n"
            "- one\n"
            "- two \xE2\x80\x94 three\n");
}

TEST_F(ReaderCommand, RenderWritesTheBodyAndInlineFilesAndDescribesThemAsJson) {
  const Result r = Run("render --eml '" + kWelcomeEml.string() + "' -d out/new --json");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, ReadFile(kData / "reader/welcome.render.json"));
  // Only the body and the one inline image; the sample's attachments are not written by render.
  EXPECT_EQ(Names(m_dir / "out" / "new"), (std::set<std::string>{"mail.htm", "seal.png"}));
  struct stat info {};
  ASSERT_EQ(::stat((m_dir / "out" / "new" / "mail.htm").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_NE(ReadFile(m_dir / "out" / "new" / "mail.htm").find("<img src=\"seal.png\""),
            std::string::npos);

  // The sealed form gives the same, and leaves nothing beside the sealed file.
  const Result sealed =
      Run("render welcome.qlxivl -a reader@example.com --passphrase-file pass -d sealed --json");
  EXPECT_EQ(sealed.status, 0) << sealed.err;
  // Equal although -d differs, so the JSON holds no directory name.
  EXPECT_EQ(sealed.out, r.out);
  EXPECT_FALSE(fs::exists(m_dir / "welcome.eml"));

  // Without --json, render prints one path per written file, joined to -d as given; a plain-text
  // body goes to mail.txt with its CR LF line end kept.
  const Result listing =
      Run("render plain.qlxivl -a reader@example.com --passphrase-file pass -d p");
  EXPECT_EQ(listing.status, 0) << listing.err;
  EXPECT_EQ(listing.out, "p/mail.txt\n");
  EXPECT_EQ(ReadFile(m_dir / "p" / "mail.txt"), "Hello, reader.\r\n");
}

TEST_F(ReaderCommand, RenderAndExtractNeverReplaceOrDeleteWithoutForce) {
  fs::create_directories(m_dir / "out");
  WriteFile(m_dir / "out" / "seal.png", "mine");
  WriteFile(m_dir / "out" / "other.txt", "mine too");
  // A file with the name a decrypted copy of the sealed sample would take beside it; neither
  // command may replace or delete it.
  WriteFile(m_dir / "welcome.eml", "a message of my own");
  struct Case {
    std::string command;
    std::string file;
  } cases[] = {
      {"render", "seal.png"},
      {"extract", "seal.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Each command stops at the existing seal.png with status 1 and names it as "out/seal.png",
    // relative to the working directory.
    const Result refused = Run(c.command +
                               " welcome.qlxivl -a reader@example.com "
                               "--passphrase-file pass -d out");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "inkvault: Cannot create file \"out/" + c.file + "\". File exists\n");
    EXPECT_EQ(ReadFile(m_dir / "out" / "seal.png"), "mine");
    EXPECT_EQ(ReadFile(m_dir / "welcome.eml"), "a message of my own");
  }
  // With --force, extract replaces the clashing file with the 884-byte image but leaves other.txt,
  // so --force does not empty the directory.
  const Result forced = Run("extract --eml '" + kWelcomeEml.string() + "' -d out --force");
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(ReadFile(m_dir / "out" / "seal.png").size(), 884u);
  EXPECT_EQ(ReadFile(m_dir / "out" / "other.txt"), "mine too");
  EXPECT_EQ(ReadFile(m_dir / "welcome.eml"), "a message of my own");
}

TEST_F(ReaderCommand, ExtractWritesEveryAttachmentUnderASafeDistinctName) {
  const Result welcome = Run("extract --eml '" + kWelcomeEml.string() + "' -d att");
  EXPECT_EQ(welcome.status, 0) << welcome.err;
  EXPECT_EQ(welcome.out, "att/seal.png\natt/getting-started.txt\natt/Fr\xC3\xA5gor-och-svar.txt\n");
  EXPECT_EQ(ReadFile(m_dir / "att" / "getting-started.txt").substr(0, 44),
            "Getting started with Quorlex Inkvault Light ");

  WriteFile(m_dir / "names.eml",
            "Subject: names\n"
            "Content-Type: multipart/mixed; boundary=b\n\n"
            "--b\nContent-Type: text/plain\n\nbody\n"
            "--b\nContent-Type: application/octet-stream; name=\"../../up.bin\"\n\none\n"
            "--b\nContent-Type: application/octet-stream; name=\"../../up.bin\"\n\ntwo\n"
            "--b\nContent-Type: image/png\nContent-Disposition: attachment\n\nthree\n"
            "--b--\n");
  // Two levels deep, so a name left as "../../up.bin" would land at the top of the scratch
  // directory, where the last check looks.
  const Result names = Run("extract --eml names.eml -d deep/er");
  EXPECT_EQ(names.status, 0) << names.err;
  // "../../up.bin" ends as "_.._up.bin", a name with no directory part; the second copy gets "-2"
  // before the extension, and the nameless part gets a generated name with an extension from its
  // type.
  EXPECT_EQ(Names(m_dir / "deep" / "er"),
            (std::set<std::string>{"_.._up.bin", "_.._up-2.bin", "part-1.png"}));
  // The part's LF line end comes back as CR LF.
  EXPECT_EQ(ReadFile(m_dir / "deep" / "er" / "_.._up-2.bin"), "two\r\n");
  EXPECT_FALSE(fs::exists(m_dir / "up.bin"));
}

TEST_F(ReaderCommand, ReportsFailuresAndUsageErrors) {
  // x.eml does not exist, so the status 2 cases show options are checked before any file is
  // opened; the passphrase case names the missing passphrase file itself.
  struct Case {
    const char* args;
    int status;
    const char* error;  // the first line of standard error
  } cases[] = {
      {"show missing.qlxivl -a reader@example.com --passphrase-file pass", 1,
       "inkvault: Cannot open file \"missing.qlxivl\". No such file or directory"},
      {"show welcome.qlxivl -a reader@example.com --passphrase-file morgan-is-wrong", 1,
       "inkvault: Cannot open file \"morgan-is-wrong\". No such file or directory"},
      {"render welcome.qlxivl -a nobody@example.com --passphrase-file pass -d out", 1,
       "inkvault: E-mail address not found."},
      {"render --eml x.eml", 2, "inkvault: -d DIR is missing"},
      {"show --eml x.eml --json", 2, "inkvault: show does not take --json"},
      {"extract --eml x.eml -d out --json", 2, "inkvault: extract does not take --json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, c.status);
    // Only the first line is compared, so any usage text after it is not checked.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.error);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(fs::exists(m_dir / "welcome.eml"));
}

}  // namespace
