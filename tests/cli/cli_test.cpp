/*
 * Runs the real inkvault command against a sealed message that SetUp builds for two recipients,
 * and checks its exit status, standard output, standard error and the files it leaves. Exit status
 * 0 means success, 1 a reported failure and 2 a command line that does not fit the usage. The
 * bundled example files serve as a second source of sealed and plain messages. A last test checks
 * PassphraseFieldBytes directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "cli/passphrase.h"
#include "container/sealer.h"
#include "inkvault_runner.h"

namespace fs = std::filesystem;

using qlx::testing::ReadFile;
using qlx::testing::WriteFile;
using Result = qlx::testing::CommandResult;

namespace {

// A sealed message for two recipients beside the passphrase files.
class InkvaultCommand : public qlx::testing::InkvaultTest {
 protected:
  void SetUp() override {
    // Since 7 and 256 share no factor, the first 256 bytes take every byte value once (for
    // example, i = 37 gives 259 % 256 = 3). NUL and non-UTF-8 bytes therefore have to pass through
    // unchanged.
    for (int i = 0; i < 1000; ++i)
      m_message += static_cast<char>(i * 7 % 256);
    // The second recipient's passphrase is empty, and the first address keeps its mixed case so
    // the tests can check case handling.
    qlx::container::SealMessage({{"Reader@Example.com", "inkvault"}, {"other@example.net", ""}},
                                m_message, (m_dir / "sealed.qlxivl").string());
    // Both files end in a newline that the command must not take as part of the passphrase. The
    // wrong passphrase differs only in the case of its first letter.
    WriteFile(m_dir / "pass", "inkvault\n");
    WriteFile(m_dir / "wrong", "Inkvault\n");
  }
  // Bound to the base fixture's temporary directory, which lives exactly as long as the test.
  const fs::path& m_dir = Dir();
  std::string m_message;
};

TEST_F(InkvaultCommand, ListsRecipientsInFileOrder) {
  const Result r = Run("recipients sealed.qlxivl");
  EXPECT_EQ(r.status, 0) << r.err;
  // Recipients come out one per line, in file order and with their stored case.
  EXPECT_EQ(r.out, "Reader@Example.com\nother@example.net\n");
  EXPECT_EQ(r.err, "");
}

// The three cases cover a passphrase file, a descriptor that the shell opens as fd 3, and
// /dev/null as an empty passphrase for the second recipient. The address is matched regardless of
// case, and "-o -" writes to standard output.
TEST_F(InkvaultCommand, DecryptsWithEachPassphraseSource) {
  struct Case {
    const char* args;
    const char* output;  // nullptr: standard output
  } cases[] = {
      {"decrypt sealed.qlxivl -a reader@example.com --passphrase-file pass -o out.eml", "out.eml"},
      {"decrypt sealed.qlxivl -a READER@EXAMPLE.COM --passphrase-fd 3 -o - 3<pass", nullptr},
      {"decrypt sealed.qlxivl --address other@example.net --passphrase-file /dev/null -o -",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(c.output ? ReadFile(m_dir / c.output) : r.out, m_message);
  }
  // Only the first case creates out.eml, and the decrypted file must be readable by its owner
  // alone.
  struct stat info {};
  ASSERT_EQ(::stat((m_dir / "out.eml").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The hard link tells the two outcomes apart: if the command renamed a new file over out.eml,
// other-name would still hold the 5000 x's. The old content must also be cut to the 1000 bytes of
// the message.
TEST_F(InkvaultCommand, DecryptWritesIntoAnExistingOutputInsteadOfReplacingIt) {
  WriteFile(m_dir / "out.eml", std::string(5000, 'x'));
  fs::create_hard_link(m_dir / "out.eml", m_dir / "other-name");
  const Result r =
      Run("decrypt sealed.qlxivl -a reader@example.com --passphrase-file pass -o out.eml");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(m_dir / "other-name"), m_message);
}

TEST_F(InkvaultCommand, ReportsFailuresOnStandardErrorAndKeepsTheOutput) {
  WriteFile(m_dir / "junk", "QLY not a sealed file");
  const std::string sealed = ReadFile(m_dir / "sealed.qlxivl");
  // Dropping the last 16 bytes gives a file whose header is intact but whose end is missing.
  WriteFile(m_dir / "cut.qlxivl", sealed.substr(0, sealed.size() - 16));
  WriteFile(m_dir / "out.eml", "keep me");
  struct Case {
    const char* args;
    const char* error;
  } cases[] = {
      {"decrypt sealed.qlxivl -a reader@example.com --passphrase-file wrong -o out.eml",
       "inkvault: Invalid passphrase.\n"},
      {"decrypt sealed.qlxivl -a reader@example.co --passphrase-file pass -o out.eml",
       "inkvault: E-mail address not found.\n"},
      {"decrypt junk -a reader@example.com --passphrase-file pass -o out.eml",
       "inkvault: Invalid file format.\n"},
      {"decrypt cut.qlxivl -a reader@example.com --passphrase-file pass -o out.eml",
       "inkvault: Invalid file format.\n"},
      {"recipients junk", "inkvault: Invalid file format.\n"},
      {"recipients missing.qlxivl",
       "inkvault: Cannot open file \"missing.qlxivl\". No such file or directory\n"},
      {"decrypt sealed.qlxivl -a reader@example.com --passphrase-file missing -o out.eml",
       "inkvault: Cannot open file \"missing\". No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.error);
    EXPECT_EQ(r.out, "");
    // Whatever the failure, the existing output file keeps its content.
    EXPECT_EQ(ReadFile(m_dir / "out.eml"), "keep me");
  }
}

// A cut-off body is found at its very end; by then nothing of it may have reached the output,
// and every sealed form cleans up the decrypted file beside the sealed one.
TEST_F(InkvaultCommand, DamagedBodyLeavesNoOutput) {
  const std::string sealed = ReadFile(m_dir / "sealed.qlxivl");
  WriteFile(m_dir / "cut.qlxivl", sealed.substr(0, sealed.size() - 10));
  // Trailing CRLF after the sealed data is tolerated, as the final decrypt checks.
  WriteFile(m_dir / "crlf.qlxivl", sealed + "\r\n");
  // Every command that decrypts (decrypt to a file or to standard output, show, tree, render) must
  // fail in the same way on a body missing its last 10 bytes.
  const char* const failing[] = {
      "decrypt cut.qlxivl -a reader@example.com --passphrase-file pass -o new.eml",
      "decrypt cut.qlxivl -a reader@example.com --passphrase-file pass -o -",
      "show cut.qlxivl -a reader@example.com --passphrase-file pass",
      "tree cut.qlxivl -a reader@example.com --passphrase-file pass",
      "render cut.qlxivl -a reader@example.com --passphrase-file pass -d rendered",
  };
  for (const char* args : failing) {
    SCOPED_TRACE(args);
    const Result r = Run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "inkvault: Invalid file format.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(m_dir / "new.eml"));
    EXPECT_FALSE(fs::exists(m_dir / "cut.eml"));
    EXPECT_FALSE(fs::exists(m_dir / "rendered" / "mail.htm"));
  }
  const Result r = Run("decrypt crlf.qlxivl -a reader@example.com --passphrase-file pass -o -");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, m_message);
}

TEST_F(InkvaultCommand, WarnsAboutAMessageThatEndsEarlyAndStillShowsIt) {
  // A multipart message whose closing "--b--" never arrives. Output must match the closed version
  // exactly, with only the warning on standard error and exit status 0.
  const std::string whole =
      "Subject: parts\nContent-Type: multipart/mixed; boundary=b\n\n--b\n\nfirst part\n--b\n\n"
      "second";
  WriteFile(m_dir / "cut.eml", whole + "\n");
  WriteFile(m_dir / "whole.eml", whole + "\n--b--\n");
  const std::string warning = "inkvault: warning: the message appears to be incomplete.\n";
  for (const char* command : {"show", "tree"}) {
    SCOPED_TRACE(command);
    const Result cut = Run(std::string(command) + " --eml cut.eml");
    EXPECT_EQ(cut.status, 0) << cut.err;
    EXPECT_EQ(cut.err, warning);
    const Result closed = Run(std::string(command) + " --eml whole.eml");
    EXPECT_EQ(closed.status, 0) << closed.err;
    EXPECT_EQ(closed.err, "");
    EXPECT_EQ(cut.out, closed.out);
  }
}

// Each line breaks the usage in one way: a missing address, output or file, both passphrase
// sources, a non-numeric descriptor, a repeated or valueless -o, an unknown option, or --json
// where it is not accepted.
TEST_F(InkvaultCommand, RejectsCommandLinesThatDoNotFitTheUsage) {
  const char* cases[] = {
      "",
      "unseal sealed.qlxivl",
      "recipients",
      "recipients a.qlxivl b.qlxivl",
      "recipients sealed.qlxivl -a reader@example.com",
      "decrypt sealed.qlxivl --passphrase-file pass -o out.eml",
      "decrypt sealed.qlxivl -a reader@example.com --passphrase-file pass",
      "decrypt sealed.qlxivl -a x --passphrase-file pass --passphrase-fd 0 -o out.eml",
      "decrypt sealed.qlxivl -a x --passphrase-fd three -o out.eml",
      "decrypt sealed.qlxivl -a x --passphrase-file pass -o",
      "decrypt sealed.qlxivl -a x --passphrase-file pass -o a -o b",
      "decrypt sealed.qlxivl -a x --passphrase-file pass -o out.eml --frobnicate",
      "tree sealed.qlxivl --eml sealed.qlxivl",
      "tree --eml a.eml -a reader@example.com",
      "tree --json",
      "recipients sealed.qlxivl --json",
  };
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2);
    // rfind from position 0 tests that standard error starts with the prefix.
    EXPECT_EQ(r.err.rfind("inkvault: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("usage:"), std::string::npos);
    EXPECT_EQ(r.out, "");
  }
  // Some cases name out.eml, but rejecting the command line must happen before anything is
  // written.
  EXPECT_FALSE(fs::exists(m_dir / "out.eml"));
}

TEST_F(InkvaultCommand, PrintsHelp) {
  for (const char* args : {"--help", "help decrypt", "decrypt --help"}) {
    SCOPED_TRACE(args);
    const Result r = Run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("inkvault decrypt SEALED -a ADDR"), std::string::npos);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(InkvaultCommand, OpensTheBundledSampleForBothRecipients) {
  const std::string examples = QLX_TEST_DATA_DIR "/../../examples/";
  WriteFile(m_dir / "morgan", "morgan");
  // The path is quoted for the shell that the runner passes the command to.
  const std::string sealed = "'" + examples + "welcome.qlxivl'";
  EXPECT_EQ(Run("recipients " + sealed).out, "reader@example.com\nmorgan.lee@example.org\n");
  for (const char* recipient : {"-a reader@example.com --passphrase-file pass",
                                "-a morgan.lee@example.org --passphrase-file morgan"}) {
    SCOPED_TRACE(recipient);
    const Result r = Run("decrypt " + sealed + " " + recipient + " -o -");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, ReadFile(examples + "welcome.eml"));
  }
}

TEST_F(InkvaultCommand, PrintsTheSamePartTreeForTheSealedFileAndItsMessage) {
  const std::string examples = QLX_TEST_DATA_DIR "/../../examples/";
  const Result json = Run("tree --json --eml '" + examples + "welcome.eml'");
  EXPECT_EQ(json.status, 0) << json.err;
  // Sizes and digests of the binary parts agree with an independent MIME decoder.
  EXPECT_EQ(json.out, ReadFile(QLX_TEST_DATA_DIR "/cli/welcome.tree.json"));

  const Result text = Run("tree --eml '" + examples + "welcome.eml'");
  const Result sealed =
      Run("tree '" + examples + "welcome.qlxivl' -a reader@example.com --passphrase-file pass");
  EXPECT_EQ(sealed.status, 0) << sealed.err;
  // Decrypting and reading the sealed sample must give the same tree as reading its plain message.
  EXPECT_EQ(sealed.out, text.out);
  EXPECT_NE(text.out.find("\n    IMAGE/PNG  charset=UTF-8  encoding=BASE64  disposition=INLINE  "
                          "id=<seal@inkvault.example>  file=seal.png  size=884\n"),
            std::string::npos)
      << text.out;
}

// Valid UTF-8 is re-encoded one UTF-16 unit at a time: U+1F511 (F0 9F 94 91) becomes the
// surrogates D83D and DD11, each written as three bytes (ED A0 BD, ED B4 91). Characters below
// U+10000 stay as they are. Input that is not well-formed UTF-8 is returned unchanged as a whole.
TEST(PassphraseFieldBytes, EncodesEveryUtf16UnitOnItsOwn) {
  struct Case {
    std::string typed;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"inkvault", "inkvault"},
      {"s\xC3\xA9same \xF0\x9F\x94\x91", "s\xC3\xA9same \xED\xA0\xBD\xED\xB4\x91"},
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},
      {"caf\xE9", "caf\xE9"},            // not UTF-8: taken as it is
      {"\xF0\x9F\x94", "\xF0\x9F\x94"},  // cut short
      {"\xC0\xAF", "\xC0\xAF"},          // overlong
      {"\xED\xA0\xBD", "\xED\xA0\xBD"},  // a lone surrogate is not UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qlx::cli::PassphraseFieldBytes(c.typed), c.expected);
  }
}

}  // namespace
