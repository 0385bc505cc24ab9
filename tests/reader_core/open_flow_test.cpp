/*
 * Tests opening a sealed message file through MessageController, which reads the container, asks a
 * PassphrasePrompt for a recipient address and passphrase, then decrypts and renders the message.
 * ScriptedPrompt stands in for the dialog and records how often it was asked and what it was
 * offered. The tests check that no decrypted file stays on disk, that a name already in use is
 * never written over, and that a failed or cancelled open keeps the previous message whole.
 */
#include "reader/core/open_flow.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <optional>

#include "container/decryptor.h"
#include "container/errors.h"
#include "container/sealer.h"
#include "platform/codepage.h"
#include "reader/core/attachments.h"
#include "reader/core/conversions.h"
#include "reader/core/message_controller.h"
#include "reader/core/part_collector.h"
#include "test_support.h"

namespace qlx::reader {
namespace {

namespace fs = std::filesystem;
using testing::DirectoryNames;
using testing::ReadFile;

// Answers with a fixed address and passphrase, or cancels; records what it was shown.
class ScriptedPrompt : public PassphrasePrompt {
 public:
  // With ok = false every Ask cancels by returning nullopt.
  ScriptedPrompt(std::string address, std::string passphrase, bool ok = true)
      : m_answer{std::move(address), std::move(passphrase)}, m_ok(ok) {}

  // Counts the calls and keeps the last list offered, so a test can tell whether the prompt was
  // reached and with which addresses.
  std::optional<Answer> Ask(const std::vector<std::string>& addresses) override {
    ++calls;
    shown = addresses;
    if (!m_ok)
      return std::nullopt;
    return m_answer;
  }

  int calls = 0;
  std::vector<std::string> shown;

 private:
  Answer m_answer;
  bool m_ok;
};

// "sésame 🔑" as the passphrase field hands it on (see the fixtures' README).
const std::u16string kBobField = u"s\u00E9same \U0001F511";

class OpenFlowTest : public testing::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // UTC and the UTF-8 code page keep the rendered text the same on every machine.
    platform::SetSystemCodePage(65001);
  }
  void TearDown() override {
    platform::SetSystemCodePage(0);
    ScratchDirTest::TearDown();
  }

  // A copy of a sealed fixture in the scratch directory; its path.
  std::string Sealed(const std::string& source, const std::string& name = "") {
    // welcome.qlxivl comes from the examples directory and every other name from the sealed
    // container fixtures; overwrite_existing lets a case copy to a name again.
    const fs::path from = source == "welcome.qlxivl"
                              ? fs::path(QLX_TEST_DATA_DIR "/../../examples/welcome.qlxivl")
                              : fs::path(QLX_TEST_DATA_DIR "/container/sealed/") / source;
    const fs::path to = m_dir / (name.empty() ? source : name);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    return to.string();
  }

  // With writeFiles = false, rendering leaves that directory alone, so the scratch directory holds
  // only what the tests and the open flow put there.
  MessageController m_controller{(fs::path(QLX_TEST_DATA_DIR) / "unused").string(),
                                 RenderOptions{.writeFiles = false}};
};

// A trailing .qlxivl becomes .eml and a name without an extension gets .eml appended; a dot in a
// directory name does not count, and a name that is only .qlxivl becomes .eml.
TEST(DecryptedPathFor, ReplacesOrAppendsTheExtension) {
  struct Case {
    const char* sealed;
    const char* decrypted;
  } cases[] = {
      {"/home/u/offer.qlxivl", "/home/u/offer.eml"},
      {"/home/u/offer", "/home/u/offer.eml"},
      {"/home/u.d/offer", "/home/u.d/offer.eml"},
      {"/home/u/a.b.qlxivl", "/home/u/a.b.eml"},
      {"offer.qlxivl", "offer.eml"},
      {"/home/u/.qlxivl", "/home/u/.eml"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecryptedPathFor(c.sealed), c.decrypted);
}

// Each fixture must open with its answer, offer exactly the listed addresses in that order with
// their case kept, and record DecryptedPath while leaving no file there; welcome.qlxivl opens for
// either of its recipients.
TEST_F(OpenFlowTest, OpensTheSharedFixturesAndLeavesNoDecryptedFile) {
  struct Case {
    const char* file;
    std::string address;
    std::string passphrase;
    std::vector<std::string> addresses;
    std::u16string subject;
    std::vector<std::string> attachments;
  } cases[] = {
      {"plain.qlxivl",
       "Reader@Example.com",
       "inkvault",
       {"Reader@Example.com", "other@example.net"},
       u"Hello",
       {}},
      {"multipart.qlxivl",
       "bob@example.com",
       WideToUtf8(kBobField),
       {"jane@example.org", "bob@example.com", "JANE@example.org"},
       u"Gr\u00FC\u00DFe aus Berlin",
       {"notes.txt"}},
      {"welcome.qlxivl",
       "reader@example.com",
       "inkvault",
       {"reader@example.com", "morgan.lee@example.org"},
       u"Welcome to Inkvault \u2014 sealed, d\u00E9livr\u00E9, lu \u2709",
       {"seal.png", "getting-started.txt", "Fr\u00E5gor-och-svar.txt"}},
      {"welcome.qlxivl",
       "morgan.lee@example.org",
       "morgan",
       {"reader@example.com", "morgan.lee@example.org"},
       u"Welcome to Inkvault \u2014 sealed, d\u00E9livr\u00E9, lu \u2709",
       {"seal.png", "getting-started.txt", "Fr\u00E5gor-och-svar.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + (" " + c.address));
    const std::string sealed = Sealed(c.file);
    ScriptedPrompt prompt(c.address, c.passphrase);
    ASSERT_TRUE(m_controller.OpenMessageFile(sealed, prompt));
    EXPECT_EQ(prompt.shown, c.addresses);
    EXPECT_TRUE(m_controller.HasMessage());
    EXPECT_EQ(m_controller.SealedPath(), sealed);
    EXPECT_EQ(m_controller.Document().DecryptedPath, DecryptedPathFor(sealed));
    EXPECT_FALSE(fs::exists(DecryptedPathFor(sealed)));
    EXPECT_EQ(m_controller.View().subject, c.subject);
    std::vector<std::string> names;
    for (const auto& entry : m_controller.Document().Attachments)
      names.push_back(entry.FileName);
    EXPECT_EQ(names, c.attachments);
  }
  // After the loop the controller holds the last welcome message, whose source lines joined with
  // CR LF must match the example .eml exactly.
  const auto& source = m_controller.Message().SourceLines();
  EXPECT_EQ(source.JoinedWith("\r\n"), ReadFile(QLX_TEST_DATA_DIR "/../../examples/welcome.eml"));
}

TEST_F(OpenFlowTest, TheDialogsAnswerFeedsTheKeyDerivation) {
  // RecipientCaptions turns UTF-8 addresses into UTF-16 captions for the dialog.
  const std::vector<std::u16string> captions = RecipientCaptions({"jane@example.org",
                                                                  "b\xC3\xB6"
                                                                  "b@example.com"});
  EXPECT_EQ(captions, (std::vector<std::u16string>{u"jane@example.org", u"b\u00F6b@example.com"}));
  const PassphrasePrompt::Answer answer = DialogAnswer(u"bob@example.com", kBobField);
  EXPECT_EQ(answer.address, "bob@example.com");
  // DialogAnswer converts the UTF-16 field into these exact bytes, and the open that follows
  // succeeds only if the key derived from them is right.
  EXPECT_EQ(answer.passphrase, "s\xC3\xA9same \xED\xA0\xBD\xED\xB4\x91");
  ScriptedPrompt prompt(answer.address, answer.passphrase);
  EXPECT_TRUE(m_controller.OpenMessageFile(Sealed("multipart.qlxivl"), prompt));
}

TEST_F(OpenFlowTest, NeverTouchesAUsersFileAtTheDecryptedName) {
  const std::string sealed = Sealed("plain.qlxivl");
  testing::WriteFile(m_dir / "plain.eml", "my own message");
  testing::WriteFile(m_dir / "plain-2.eml", "another one");
  ScriptedPrompt prompt("other@example.net", "");
  ASSERT_TRUE(m_controller.OpenMessageFile(sealed, prompt));
  // plain.eml and plain-2.eml are taken, so the decrypted name moves on to plain-3.eml, and the
  // listing shows that file is gone again after the open.
  EXPECT_EQ(m_controller.Document().DecryptedPath, (m_dir / "plain-3.eml").string());
  EXPECT_EQ(ReadFile(m_dir / "plain.eml"), "my own message");
  EXPECT_EQ(ReadFile(m_dir / "plain-2.eml"), "another one");
  EXPECT_EQ(DirectoryNames(m_dir),
            (std::set<std::string>{"plain.qlxivl", "plain.eml", "plain-2.eml"}));
  EXPECT_EQ(m_controller.View().subject, u"Hello");
}

TEST_F(OpenFlowTest, FailedAndCancelledOpensKeepThePreviousMessageWhole) {
  ScriptedPrompt welcome("reader@example.com", "inkvault");
  ASSERT_TRUE(m_controller.OpenMessageFile(Sealed("welcome.qlxivl"), welcome));
  // The address of a part of the first message, compared after each failure to show that the same
  // part objects survive.
  const mime::TMimePart* firstPart = m_controller.Document().Attachments.at(1).Part;

  testing::WriteFile(m_dir / "junk.qlxivl", "QLY not sealed");
  // A container sealed for no recipients, so no address the prompt gives can match.
  container::SealMessage({}, "nobody can read this", (m_dir / "empty.qlxivl").string());
  {
    const std::string truncated = Sealed("plain.qlxivl", "short.qlxivl");
    container::TqlxInkvaultLightDecrypt header;
    header.ReadHeader(truncated);
    // Cutting the file 5 bytes past the body offset leaves a readable header with a body too short
    // to open.
    fs::resize_file(truncated, static_cast<std::uintmax_t>(header.BodyOffset()) + 5);
  }
  struct Case {
    std::string file;
    std::string address;
    std::string passphrase;
    bool ok;
    std::optional<container::ErrorKind> error;  // none: no error, nothing happens
    int prompts;
  } cases[] = {
      {"missing.qlxivl", "reader@example.com", "inkvault", true, std::nullopt, 0},
      {"welcome.qlxivl", "reader@example.com", "inkvault", false, std::nullopt, 1},
      {"welcome.qlxivl", "reader@example.com", "Inkvault", true, container::ErrorKind::kPassphrase,
       1},
      {"welcome.qlxivl", "nobody@example.com", "inkvault", true,
       container::ErrorKind::kAddressNotFound, 1},
      {"junk.qlxivl", "reader@example.com", "inkvault", true, container::ErrorKind::kFormat, 0},
      {"empty.qlxivl", "", "", true, container::ErrorKind::kAddressNotFound, 1},
      {"short.qlxivl", "Reader@Example.com", "inkvault", true, container::ErrorKind::kFormat, 1},
  };
  // The prompt count separates failures found before asking (a missing file, an unreadable header)
  // from those found after it: a cancel returns false with no error, while a wrong passphrase, an
  // unknown address, an empty recipient list or a truncated body throw with their ErrorKind; the
  // directory listing never changes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " " + c.passphrase);
    const std::set<std::string> before = DirectoryNames(m_dir);
    ScriptedPrompt prompt(c.address, c.passphrase, c.ok);
    const std::string path = (m_dir / c.file).string();
    // A case without an expected error must return false rather than throw.
    if (!c.error) {
      EXPECT_FALSE(m_controller.OpenMessageFile(path, prompt));
    } else {
      try {
        m_controller.OpenMessageFile(path, prompt);
        ADD_FAILURE() << "no error";
      } catch (const container::EInkvaultError& error) {
        EXPECT_EQ(error.Kind(), *c.error) << error.what();
      }
    }
    EXPECT_EQ(prompt.calls, c.prompts);
    EXPECT_EQ(DirectoryNames(m_dir), before);
    // The previous message, its document and its parts are still there.
    EXPECT_TRUE(m_controller.HasMessage());
    EXPECT_EQ(m_controller.Document().Attachments.at(1).Part, firstPart);
    EXPECT_EQ(AttachmentContent(*m_controller.Document().Attachments.at(1).Part).size(), 478u);
  }
}

}  // namespace
}  // namespace qlx::reader
