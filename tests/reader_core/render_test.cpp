/*
 * Tests RenderMessage, which walks a MIME message, picks its body, collects inline parts and
 * attachments into a ViewerDocument, fills the MessageView labels and sizes, and writes the body
 * and inline files into the working directory. A table of fixtures checks the document, view and
 * written files together. The remaining tests cover line endings and decoding, the Unicode flag,
 * emptying the working directory, header label formatting, options that keep existing files,
 * symbolic links, and the helpers that classify parts and split lines.
 */
#include "reader/core/render.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include "errors/file_error.h"
#include "platform/codepage.h"
#include "platform/date_format.h"
#include "reader/core/cid_links.h"
#include "reader/core/conversions.h"
#include "reader/core/header_labels.h"
#include "reader/core/part_collector.h"
#include "reader/core/safe_names.h"
#include "test_support.h"

namespace qlx::reader {
namespace {

namespace fs = std::filesystem;
using testing::DirectoryNames;
using testing::FixtureLines;
using testing::ReadFile;

class RenderTest : public testing::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // UTC and the UTF-8 code page make the dates and labels below the same on every machine.
    platform::SetSystemCodePage(65001);
    m_document.WorkDir = (m_dir / "vwuser").string();
  }
  void TearDown() override {
    platform::SetSystemCodePage(0);
    ScratchDirTest::TearDown();
  }

  std::vector<std::string> Render(const std::string& fixture, const RenderOptions& options = {}) {
    // A new message takes the system character set in force now as its parts' default.
    m_message = std::make_unique<mime::TMimeMessage>();
    m_message->SourceLines() = FixtureLines("render/" + fixture);
    return RenderMessage(*m_message, m_document, m_view, options);
  }

  std::unique_ptr<mime::TMimeMessage> m_message;
  ViewerDocument m_document;
  MessageView m_view;
};

struct RenderCase {
  const char* fixture;
  const char* bodyFile;
  std::vector<std::string> textLines;
  std::string html;  // HtmlLines joined with "\n"
  std::vector<std::pair<std::string, std::string>> inlineMap;
  // Attachment list name, then the file it is written to inside the working directory.
  std::vector<std::pair<std::string, std::string>> attachments;
  // Names expected in the working directory afterward: the body file and inline files only, never
  // attachments.
  std::set<std::string> files;
  bool ccVisible = false;
};

// HTML wins over text, the later of two text parts wins, and an empty HTML body falls back to
// text; mail-2.htm shows mail.htm counts as taken even for a text body, path separators become
// underscores, a clash adds -2, and a nameless part is listed as part-1.
const RenderCase kRenderCases[] = {
    {"plain.eml", "mail.txt", {"Hello, reader.", "Second line."}, "", {}, {}, {"mail.txt"}},
    {"alternative.eml",
     "mail.htm",
     {"Text version"},
     "<html><body><p>HTML version</p></body></html>",
     {},
     {},
     {"mail.htm"},
     true},
    {"two_plain.eml", "mail.txt", {"second"}, "", {}, {}, {"mail.txt"}},
    {"empty_html.eml", "mail.txt", {"only text"}, "", {}, {}, {"mail.txt"}},
    {"inline_images.eml",
     "mail.htm",
     {},
     R"(<p><img src="part1.xyz"><img src="logo.png"><img src="cid:missing@x"></p>)",
     {{"part1.xyz", "part1.xyz"}, {"logo@x", "logo.png"}},
     {{"logo.png", "logo.png"}, {"part-1.bin", "part-1.bin"}},
     {"mail.htm", "part1.xyz", "logo.png"}},
    {"attachments.eml",
     "mail.txt",
     {"Body text"},
     "",
     {},
     {{"notes.txt", "notes.txt"}, {"report.pdf", "report.pdf"}, {"mail.htm", "mail-2.htm"}},
     {"mail.txt"}},
    {"hostile_names.eml",
     "mail.htm",
     {},
     R"(<img src="_.._escape.png"><img src="a_b"><img src="a_b-2">)",
     {{"../../escape.png", "_.._escape.png"}, {"a/b", "a_b"}, {"a_b", "a_b-2"}},
     {{"_.._.._etc_passwd", "_.._.._etc_passwd"}, {"profile", "profile"}},
     {"mail.htm", "_.._escape.png", "a_b", "a_b-2"}},
    {"attached_message.eml",
     "mail.txt",
     {"See the attached message."},
     "",
     {},
     {{"part-1.eml", "part-1.eml"}},
     {"mail.txt"}},
    {"same_name_inline.eml",
     "mail.htm",
     {},
     R"(<img src="image.png"><img src="image-2.png">)",
     {{"one@x", "image.png"}, {"two@x", "image-2.png"}},
     {{"image.png", "image.png"}, {"image.png", "image-2.png"}},
     {"mail.htm", "image.png", "image-2.png"}},
};

TEST_F(RenderTest, BuildsTheDocumentAndWritesOnlyTheBodyAndInlineFiles) {
  for (const auto& c : kRenderCases) {
    SCOPED_TRACE(c.fixture);
    const std::vector<std::string> written = Render(c.fixture);
    EXPECT_EQ(m_document.TextLines.ToVector(), c.textLines);
    EXPECT_EQ(m_document.HtmlLines.empty() ? "" : m_document.HtmlLines.JoinedWith("\n"),
              c.html.empty() ? "" : c.html + "\n");
    std::vector<std::pair<std::string, std::string>> inlineMap;
    for (const auto& entry : m_document.InlineMap)
      inlineMap.emplace_back(entry.Name, entry.Value);
    EXPECT_EQ(inlineMap, c.inlineMap);
    std::vector<std::pair<std::string, std::string>> attachments;
    for (const auto& entry : m_document.Attachments)
      attachments.emplace_back(entry.FileName, entry.WorkFileName);
    EXPECT_EQ(attachments, c.attachments);
    EXPECT_EQ(DirectoryNames(m_document.WorkDir), c.files);
    // One returned path per expected file, each directly inside the working directory.
    EXPECT_EQ(written.size(), c.files.size());
    for (const auto& path : written)
      EXPECT_EQ(fs::path(path).parent_path(), fs::path(m_document.WorkDir));
    EXPECT_EQ(m_view.bodyFile, m_document.WorkDir + "/" + c.bodyFile);
    EXPECT_EQ(m_view.ccVisible, c.ccVisible);
    EXPECT_EQ(m_view.topPanelHeight, c.ccVisible ? 97 : 79);
    const int count = static_cast<int>(c.attachments.size());
    // With 3 attachments the list is (3 + 1) / 2 * 23 = 46 high and with 1 it is 23; the top panel
    // is 97 with a Cc line and 79 without.
    EXPECT_EQ(m_view.attachmentListHeight, (count + 1) / 2 * 23);
    EXPECT_EQ(m_view.attachmentsVisible, count > 0);
    ASSERT_EQ(m_view.attachments.size(), c.attachments.size());
    for (std::size_t i = 0; i < m_view.attachments.size(); ++i) {
      // Captions turn back into the listed names through the system code page.
      EXPECT_EQ(WideToSystem(m_view.attachments[i].caption), c.attachments[i].first);
      EXPECT_EQ(m_view.attachments[i].extension, FileExtension(c.attachments[i].first));
    }
  }
}

TEST_F(RenderTest, WritesBodyLinesWithCrLfAndInlineContentDecoded) {
  Render("inline_images.eml");
  // Written lines end in CR LF, and logo.png holds the decoded bytes of the inline part.
  EXPECT_EQ(ReadFile(fs::path(m_document.WorkDir) / "mail.htm"),
            R"(<p><img src="part1.xyz"><img src="logo.png"><img src="cid:missing@x"></p>)"
            "\r\n");
  EXPECT_EQ(ReadFile(fs::path(m_document.WorkDir) / "logo.png"), "\x89PNG\r\n\x1a\n");
  Render("plain.eml");
  EXPECT_EQ(ReadFile(fs::path(m_document.WorkDir) / "mail.txt"),
            "Hello, reader.\r\nSecond line.\r\n");
  // The next render empties the working directory first.
  EXPECT_EQ(DirectoryNames(m_document.WorkDir), std::set<std::string>{"mail.txt"});
}

TEST_F(RenderTest, KeepsEveryCharacterOfATextBodyAsUtf8) {
  Render("latin1.eml");
  // The text body is converted to UTF-8 on disk, yet UnicodeBody is false for this message and
  // true for alternative.eml.
  EXPECT_EQ(ReadFile(fs::path(m_document.WorkDir) / "mail.txt"),
            "Gr\xC3\xBC\xC3\x9F"
            "e \xC2\x80 caf\xC3\xA9\r\n");
  EXPECT_FALSE(m_document.UnicodeBody);
  Render("alternative.eml");
  EXPECT_TRUE(m_document.UnicodeBody);
}

TEST_F(RenderTest, UnicodeBodyFollowsTheLastNonAttachmentPartWalked) {
  // The image group comes last and has the system's default character set.
  Render("unicode_then_related.eml");
  EXPECT_TRUE(m_document.UnicodeBody);
  // Code page 1252 changes the default character set of the last part walked, and UnicodeBody
  // follows it.
  platform::SetSystemCodePage(1252);
  Render("unicode_then_related.eml");
  EXPECT_FALSE(m_document.UnicodeBody);
}

TEST_F(RenderTest, AFileTheEmptyingCannotDeleteStaysAndTheRenderGoesOn) {
  fs::create_directories(m_document.WorkDir);
  const fs::path stuck = fs::path(m_document.WorkDir) / "stuck.txt";
  testing::WriteFile(stuck, "old");
  // The render goes on past a read-only file that the emptying fails to delete and writes mail.txt
  // beside it.
  fs::permissions(stuck, fs::perms::owner_read);
  Render("plain.eml");
  EXPECT_EQ(DirectoryNames(m_document.WorkDir), (std::set<std::string>{"stuck.txt", "mail.txt"}));
}

TEST_F(RenderTest, FillsTheHeaderLabels) {
  Render("alternative.eml");
  EXPECT_EQ(m_view.subject, u"Alternative");
  EXPECT_EQ(m_view.from, u"jane@example.org");
  EXPECT_EQ(m_view.to, u"reader@example.com");
  // Cc joins mailboxes with a comma and space and drops the quotes around display names.
  EXPECT_EQ(m_view.cc, u"Roe, Carol <carol@example.net>, dave@example.net");
  // No Date header: the zero day of the date scale, date only.
  EXPECT_EQ(m_view.date, SystemToWide(platform::FormatShortDate(1899, 12, 30)));
  EXPECT_EQ(m_view.date, u"12/30/99");

  Render("plain.eml");
  // A date with a time of day shows both.
  EXPECT_EQ(m_view.date, u"11/15/94 08:12:31");
  // Midnight shows the date alone; a four-byte character in the subject makes the whole text
  // go through the system code page (UTF-8 here).
  Render("latin1.eml");
  EXPECT_EQ(m_view.date, u"12/12/26");
  EXPECT_EQ(m_view.subject, u"\U0001F511 key");
  EXPECT_EQ(m_view.from, u"Ren\u00E9e <renee@example.fr>");
}

TEST_F(RenderTest, BodyOfAnAttachedMessageIsItsOwnTextAfterItsHeader) {
  Render("attached_message.eml");
  ASSERT_EQ(m_document.Attachments.size(), 1u);
  // The attached message is the attachment's content whole, header included, and its text is never
  // taken as the outer body.
  EXPECT_EQ(AttachmentContent(*m_document.Attachments[0].Part),
            "From: someone@example.net\r\nSubject: Inner\r\n\r\n"
            "Inner text that must not become the body.\r\n");
}

TEST_F(RenderTest, CommandLineModeNeverReplacesOrEmpties) {
  fs::create_directories(m_document.WorkDir);
  testing::WriteFile(fs::path(m_document.WorkDir) / "keep.txt", "mine");
  // Files are written, but the directory is not emptied and no file is replaced, so a render that
  // meets a name already on disk throws.
  const RenderOptions keep{.writeFiles = true, .emptyWorkDir = false, .replaceFiles = false};
  Render("inline_images.eml", keep);
  EXPECT_EQ(ReadFile(fs::path(m_document.WorkDir) / "keep.txt"), "mine");
  try {
    Render("inline_images.eml", keep);
    FAIL() << "an existing file was replaced";
  } catch (const errors::FileError& error) {
    EXPECT_EQ(error.Action(), errors::FileAction::kCreateFile);
    // The error names part1.xyz, an inline file left by the first render.
    EXPECT_EQ(error.Path(), m_document.WorkDir + "/part1.xyz");
    EXPECT_EQ(error.Error(), EEXIST);
  }
  // With replaceFiles on, the same render succeeds, and keep.txt survives because emptying is
  // still off.
  Render("inline_images.eml", {.writeFiles = true, .emptyWorkDir = false, .replaceFiles = true});
  EXPECT_EQ(DirectoryNames(m_document.WorkDir),
            (std::set<std::string>{"keep.txt", "mail.htm", "part1.xyz", "logo.png"}));
}

TEST_F(RenderTest, ReplacesALinkInTheWorkingDirectoryInsteadOfWritingThroughIt) {
  fs::create_directories(m_document.WorkDir);
  const fs::path outside = m_dir / "outside.txt";
  testing::WriteFile(outside, "untouched");
  fs::create_symlink(outside, fs::path(m_document.WorkDir) / "logo.png");
  // Here the existing link named logo.png is swapped for a regular file, so the file it pointed to
  // keeps its content.
  Render("inline_images.eml", {.writeFiles = true, .emptyWorkDir = false});
  EXPECT_EQ(ReadFile(outside), "untouched");
  EXPECT_FALSE(fs::is_symlink(fs::path(m_document.WorkDir) / "logo.png"));
}

TEST_F(RenderTest, WorkingDirectoryThatCannotBeCreatedStopsTheRender) {
  m_document.WorkDir = (m_dir / "missing" / "vwuser").string();
  // A working directory whose parent is missing is not created; the render throws, but only after
  // the header labels are filled, as the subject shows.
  EXPECT_THROW(Render("plain.eml"), std::runtime_error);
  EXPECT_EQ(m_view.subject, u"Plain");
}

// A part is an attachment when its type is neither text nor multipart, when it has a Content-ID or
// a name parameter, or when its disposition is attachment, here in upper case; an inline text part
// is not.
TEST(IsAttachmentPart, SelectsBinaryNamedIdentifiedOrAttachedParts) {
  struct Case {
    const char* header;
    bool attachment;
  } cases[] = {
      {"Content-Type: text/plain", false},
      {"Content-Type: multipart/mixed; boundary=x", false},
      {"Content-Type: application/pdf", true},
      {"Content-Type: text/plain\nContent-ID: <a@b>", true},
      {"Content-Type: text/plain; name=a.txt", true},
      {"Content-Type: text/plain\nContent-Disposition: ATTACHMENT", true},
      {"Content-Type: text/plain\nContent-Disposition: inline", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    mime::TMimePart part;
    part.SourceLines() = mime::LineList::FromText(std::string(c.header) + "\n\nbody\n");
    // The header is split out before the part is tested.
    part.SplitParts();
    EXPECT_EQ(IsAttachmentPart(part), c.attachment);
  }
}

// CR LF, a lone CR and a lone LF each end a line, a NUL ends the whole text so nothing after it is
// kept, and an empty string gives no lines.
TEST(SplitContentLines, EndsLinesAtCrLfCrOrLfAndTheTextAtNul) {
  EXPECT_EQ(SplitContentLines("a\r\nb\rc\nd").ToVector(),
            (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitContentLines(std::string("a\nb\0c\nd", 7)).ToVector(),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(SplitContentLines("").empty());
}

}  // namespace
}  // namespace qlx::reader
