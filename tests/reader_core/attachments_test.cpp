/*
 * Tests opening and saving attachments, and the header and source line views of a message. Load
 * renders a MIME text into m_document with file writing off, so the working directory only comes
 * into being when an attachment is opened. WriteAttachmentToWorkDir and SaveAttachment then write
 * out the attachments that RenderMessage collected.
 */
#include "reader/core/attachments.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "reader/core/render.h"
#include "test_support.h"

namespace qlx::reader {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

class AttachmentsTest : public testing::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    // Code page 65001 is UTF-8, which turns the UTF-8 subject bytes into the expected UTF-16
    // lines; TearDown resets it to 0 so the next test starts from the default.
    platform::SetSystemCodePage(65001);
    m_document.WorkDir = (m_dir / "vwuser").string();
  }
  void TearDown() override {
    platform::SetSystemCodePage(0);
    ScratchDirTest::TearDown();
  }

  void Load(const std::string& text) {
    m_message.SourceLines() = mime::LineList::FromText(text);
    // With writeFiles = false, RenderMessage leaves WorkDir uncreated, which the save test below
    // relies on when it checks that the directory is still absent.
    RenderMessage(m_message, m_document, m_view, {.writeFiles = false});
  }

  mime::TMimeMessage m_message;
  ViewerDocument m_document;
  MessageView m_view;
};

// The first part is base64 and the second unencoded, so only the second is written with a CR LF
// line end.
constexpr const char* kTwoSameNames =
    "Subject: two attachments with one name\n"
    "Content-Type: multipart/mixed; boundary=b\n"
    "\n"
    "--b\n"
    "Content-Type: application/octet-stream; name=data.bin\n"
    "Content-Transfer-Encoding: base64\n"
    "\n"
    "Zmlyc3Q=\n"
    "--b\n"
    "Content-Type: application/octet-stream; name=data.bin\n"
    "\n"
    "second\n"
    "--b--\n";

TEST_F(AttachmentsTest, OpenWritesIntoTheWorkingDirectoryAfreshEachTime) {
  Load(kTwoSameNames);
  ASSERT_EQ(m_document.Attachments.size(), 2u);
  // The working directory does not exist yet: the first Open creates it.
  const std::string path = WriteAttachmentToWorkDir(m_document, 0);
  EXPECT_EQ(path, m_document.WorkDir + "/data.bin");
  EXPECT_EQ(ReadFile(path), "first");
  testing::WriteFile(path, "changed on disk");
  // Opening again rewrites the file from the message, discarding the edit made on disk.
  EXPECT_EQ(WriteAttachmentToWorkDir(m_document, 0), path);
  EXPECT_EQ(ReadFile(path), "first");
  // Two attachments of one name share the file: the second Open overwrites the first's.
  EXPECT_EQ(WriteAttachmentToWorkDir(m_document, 1), path);
  EXPECT_EQ(ReadFile(path), "second\r\n");
  // Index 2 is one past the two attachments.
  EXPECT_THROW(WriteAttachmentToWorkDir(m_document, 2), std::out_of_range);
}

TEST_F(AttachmentsTest, SaveWritesWhereTheUserChoseReplacingTheFile) {
  Load(kTwoSameNames);
  const fs::path target = m_dir / "saved.bin";
  testing::WriteFile(target, "an older and longer file");
  SaveAttachment(m_document, 0, target.string());
  EXPECT_EQ(ReadFile(target), "first");
  // Saving writes only the chosen path and never creates the working directory.
  EXPECT_FALSE(fs::exists(m_document.WorkDir));
  EXPECT_THROW(SaveAttachment(m_document, 0, (m_dir / "no" / "dir").string()), std::runtime_error);
}

TEST_F(AttachmentsTest, HeaderAndSourceViewerLines) {
  struct Case {
    const char* message;
    std::vector<std::u16string> header;
    std::vector<std::u16string> source;
  } cases[] = {
      {"Subject: a\n =?UTF-8?Q?folded?=\nFrom: b\n\nbody\n\n--x\n",
       {u"Subject: a", u" =?UTF-8?Q?folded?=", u"From: b"},
       {u"Subject: a", u" =?UTF-8?Q?folded?=", u"From: b", u"", u"body", u"", u"--x"}},
      {"\nSubject: a\n", {}, {u"", u"Subject: a"}},
      {"Subject: Gr\xC3\xBC\xC3\x9F"
       "e\n",
       {u"Subject: Gr\u00FC\u00DFe"},
       {u"Subject: Gr\u00FC\u00DFe"}},
  };
  // Header lines stop at the first empty line, a folded line stays a line of its own and encoded
  // words are not decoded; a text that starts with an empty line has no header, while the source
  // view keeps every line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    m_message.SourceLines() = mime::LineList::FromText(c.message);
    EXPECT_EQ(HeaderViewerLines(m_message), c.header);
    EXPECT_EQ(SourceViewerLines(m_message), c.source);
  }
}

}  // namespace
}  // namespace qlx::reader
