// FillMapiMessage into a new note of the recording provider: what a fill writes for the
// displayed message, with real files in a scratch working directory.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../reader_core/test_support.h"
#include "outlook/commands/fill_message.h"
#include "outlook/mapi/flags.h"
#include "platform/codepage.h"
#include "provider_message.h"
#include "reader/core/render.h"

namespace qlx::outlook {
namespace {

namespace fs = std::filesystem;
using reader::MessageView;
using reader::RenderMessage;
using reader::ViewerDocument;
using testing::FindValue;
using testing::ProviderMessage;
using testing::StoreSetup;
namespace typical = testing::typical;
namespace files = reader::testing;

// 100-nanosecond ticks between 1 January 1601 and 1 January 1970.
constexpr std::uint64_t kFileTimeOfUnixEpoch = 116'444'736'000'000'000;

// Tests FillMapiMessage, which copies a rendered message into a new message of the recording
// provider. Load parses one of the two MIME texts and renders it into m_document, whose WorkDir
// lies in the scratch directory. Fill then hands the header and document to FillMapiMessage, and
// the static helpers read the recorded properties back. The fixture fixes the code page and the TZ
// variable for each test and restores TZ afterwards, so written texts and times compare exactly.
// The cases cover subject and dates, the HTML or plain body, attachment names and their files in
// WorkDir, removal of old attachments, and refused file names.
mapi::FileTime FileTimeOf(std::chrono::system_clock::time_point moment) {
  // Counts whole microseconds since the Unix epoch, dropping any finer part of the duration.
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(moment.time_since_epoch()).count();
  // Each microsecond is ten 100-nanosecond ticks, shifted by the epoch gap: one second after the
  // Unix epoch gives kFileTimeOfUnixEpoch + 10,000,000.
  return {kFileTimeOfUnixEpoch + static_cast<std::uint64_t>(micros) * 10};
}

// An HTML message with an encoded-word subject, a Date header, a text/plain and an ISO-8859-1
// text/html alternative, and two base64 attachments; the second is named like the body file the
// renderer writes.
constexpr const char* kHtmlMessage =
    "Subject: =?iso-8859-1?Q?Gr=FC=DFe?=\r\n"
    "Date: Tue, 03 Mar 2026 10:20:30 +0000\r\n"
    "Content-Type: multipart/mixed; boundary=b\r\n"
    "\r\n"
    "--b\r\n"
    "Content-Type: multipart/alternative; boundary=a\r\n"
    "\r\n"
    "--a\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "\r\n"
    "Plain greetings\r\n"
    "--a\r\n"
    "Content-Type: text/html; charset=iso-8859-1\r\n"
    "\r\n"
    "<html><head><meta charset=\"iso-8859-1\"></head><body><p>Gr\xFC\xDF"
    "e</p></body></html>\r\n"
    "--a--\r\n"
    "--b\r\n"
    "Content-Type: application/octet-stream; name=\"archive.tar.gz\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "AAECAw==\r\n"
    "--b\r\n"
    "Content-Type: text/html; name=\"mail.htm\"\r\n"
    "Content-Disposition: attachment\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "PHA+YXR0YWNoZWQgcGFnZTwvcD4=\r\n"
    "--b--\r\n";

// A plain-text message without a Date header whose two attachments share the name data.bin but
// differ in content.
constexpr const char* kTextMessage =
    "Subject: no date\r\n"
    "Content-Type: multipart/mixed; boundary=b\r\n"
    "\r\n"
    "--b\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "\r\n"
    "Hello\r\n"
    "World\r\n"
    "--b\r\n"
    "Content-Type: application/octet-stream; name=data.bin\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "Zmlyc3Q=\r\n"
    "--b\r\n"
    "Content-Type: application/octet-stream; name=data.bin\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "c2Vjb25k\r\n"
    "--b--\r\n";

class MapiFillTest : public files::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    // The expected texts below are UTF-8 bytes; this code page is set before any rendering and set
    // back to 0 in TearDown.
    platform::SetSystemCodePage(65001);
    // Local time is UTC here, so the times written read as the message gives them.
    if (const char* zone = ::getenv("TZ")) {
      m_savedZone = zone;
    }
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Attachment files and the rendered body file land under this directory inside the scratch
    // directory.
    m_document.WorkDir = (m_dir / "vwuser").string();
  }
  // Undoes SetUp in reverse order; tzset is called after changing TZ so the C library reads the
  // variable again.
  void TearDown() override {
    if (m_savedZone) {
      ::setenv("TZ", m_savedZone->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
    platform::SetSystemCodePage(0);
    ScratchDirTest::TearDown();
  }

  // Must run before Fill: it replaces the message's source lines and renders them, which fills
  // m_document (body, attachments, files in WorkDir) and m_view.
  void Load(const std::string& text) {
    m_message.SourceLines() = mime::LineList::FromText(text);
    RenderMessage(m_message, m_document, m_view);
  }
  void Fill(ProviderMessage& target, bool preferPlainText = false) {
    FillMapiMessage(target.message(), {m_message.Header(), m_document}, preferPlainText);
  }

  // Each reader gives a marker for an absent property ("<missing>", nullopt or a default
  // FileTime), and std::get throws std::bad_variant_access if the property holds another type.
  static std::string Text(const mapi::PropRow& props, mapi::PropTag tag) {
    const mapi::PropValue* value = FindValue(props, tag);
    return value == nullptr ? "<missing>" : std::get<std::string>(value->data);
  }
  static std::optional<std::int32_t> Number(const mapi::PropRow& props, mapi::PropTag tag) {
    const mapi::PropValue* value = FindValue(props, tag);
    return value == nullptr ? std::nullopt : std::optional(std::get<std::int32_t>(value->data));
  }
  static std::string Bytes(const mapi::PropRow& props, mapi::PropTag tag) {
    const mapi::PropValue* value = FindValue(props, tag);
    if (value == nullptr) {
      return "<missing>";
    }
    // The binary bytes are copied into a string so EXPECT_EQ can compare them with literals and
    // print them.
    const auto& bytes = std::get<mapi::Binary>(value->data);
    return std::string(bytes.begin(), bytes.end());
  }
  static mapi::FileTime Time(const mapi::PropRow& props, mapi::PropTag tag) {
    const mapi::PropValue* value = FindValue(props, tag);
    return value == nullptr ? mapi::FileTime{} : std::get<mapi::FileTime>(value->data);
  }

  std::optional<std::string> m_savedZone;
  mime::TMimeMessage m_message;
  ViewerDocument m_document;
  MessageView m_view;
};

// The fill sits between two clock readings, because the delivery time comes from the fill itself
// and not from the Date header.
TEST_F(MapiFillTest, HtmlMessageGivesSubjectDatesHtmlBodyAndAttachments) {
  Load(kHtmlMessage);
  ProviderMessage target(StoreSetup(typical::kSupportMask, true));
  const auto before = std::chrono::system_clock::now();
  Fill(target);
  const auto after = std::chrono::system_clock::now();

  const mapi::PropRow& props = target.record().props;
  // The encoded-word subject arrives decoded from ISO-8859-1 and is stored as UTF-8 bytes.
  EXPECT_EQ(Text(props, mapi::PR_SUBJECT),
            "Gr\xC3\xBC\xC3\x9F"
            "e");
  using namespace std::chrono;
  // Creation and submit times both equal the Date header's instant at offset +0000, converted to
  // file-time ticks.
  const mapi::FileTime date = FileTimeOf(sys_days{year{2026} / March / 3} + 10h + 20min + 30s);
  EXPECT_EQ(Time(props, mapi::PR_CREATION_TIME), date);
  EXPECT_EQ(Time(props, mapi::PR_CLIENT_SUBMIT_TIME), date);
  const mapi::FileTime delivery = Time(props, mapi::PR_MESSAGE_DELIVERY_TIME);
  EXPECT_GE(delivery.ticks, FileTimeOf(before - 1s).ticks);
  EXPECT_LE(delivery.ticks, FileTimeOf(after + 1s).ticks);

  // These three values go with an HTML body; the plain-body tests expect editor format 1 and no
  // PR_SEND_INTERNET_ENCODING.
  EXPECT_EQ(Number(props, mapi::PR_MSG_EDITOR_FORMAT), 2);
  EXPECT_EQ(Number(props, mapi::PR_SEND_INTERNET_ENCODING), 0x00160000);
  EXPECT_EQ(Number(props, mapi::PR_INETMAIL_OVERRIDE_FORMAT), 1);
  // Widened from the charset the HTML declares, not taken as UTF-8.
  EXPECT_NE(Bytes(props, mapi::PR_HTML)
                .find("<p>Gr\xC3\xBC\xC3\x9F"
                      "e</p>"),
            std::string::npos)
      << Bytes(props, mapi::PR_HTML);
  EXPECT_EQ(FindValue(props, mapi::PR_BODY), nullptr);

  // The two alternatives form the body and are not attachments, which leaves the archive and
  // mail.htm in message order.
  ASSERT_EQ(target.record().attachments.size(), 2u);
  // A name with two dots: the display name is everything before the last one.
  const mapi::PropRow& archive = target.record().attachments[0].props;
  // Each attachment is also written to WorkDir under its file name, and that path is recorded.
  const std::string archivePath = m_document.WorkDir + "/archive.tar.gz";
  EXPECT_EQ(Text(archive, mapi::PR_DISPLAY_NAME), "archive.tar");
  EXPECT_EQ(Text(archive, mapi::PR_ATTACH_EXTENSION), ".gz");
  EXPECT_EQ(Text(archive, mapi::PR_ATTACH_LONG_FILENAME), "archive.tar.gz");
  EXPECT_EQ(Text(archive, mapi::PR_ATTACH_LONG_PATHNAME), archivePath);
  EXPECT_EQ(Number(archive, mapi::PR_ATTACH_METHOD), 1);
  // The decoded bytes of the base64 part appear both in the property and in the file.
  EXPECT_EQ(Bytes(archive, mapi::PR_ATTACH_DATA_BIN), std::string("\0\1\2\3", 4));
  EXPECT_EQ(files::ReadFile(archivePath), std::string("\0\1\2\3", 4));
}

// Load already wrote the HTML body to WorkDir/mail.htm. The attachment of that name therefore gets
// "-2" before its extension, and the body file keeps the bytes read before the fill.
TEST_F(MapiFillTest, AnAttachmentNamedLikeTheBodyFileLeavesTheBodyFileAlone) {
  Load(kHtmlMessage);
  const std::string bodyFile = files::ReadFile(m_document.WorkDir + "/mail.htm");
  ProviderMessage target;
  Fill(target);

  EXPECT_EQ(files::ReadFile(m_document.WorkDir + "/mail.htm"), bodyFile);
  const mapi::PropRow& page = target.record().attachments.at(1).props;
  EXPECT_EQ(Text(page, mapi::PR_ATTACH_LONG_FILENAME), "mail-2.htm");
  EXPECT_EQ(Bytes(page, mapi::PR_ATTACH_DATA_BIN), "<p>attached page</p>");
}

// With preferPlainText set, the text/plain alternative becomes PR_BODY, CRLF included, and no
// PR_HTML is written.
TEST_F(MapiFillTest, PreferPlainTextTakesTheTextBody) {
  Load(kHtmlMessage);
  ProviderMessage target(StoreSetup(mapi::STORE_RTF_OK));
  Fill(target, true);
  EXPECT_EQ(Number(target.record().props, mapi::PR_MSG_EDITOR_FORMAT), 1);
  EXPECT_EQ(Text(target.record().props, mapi::PR_BODY), "Plain greetings\r\n");
  EXPECT_EQ(FindValue(target.record().props, mapi::PR_HTML), nullptr);
}

// Without a Date header, all three times are the fill's own moment. Each POSIX TZ value (offset 0,
// 5 hours west, 9 hours east) must still give an instant within a second of the readings.
TEST_F(MapiFillTest, TextMessageWithoutDateGetsNowAndAPlainBody) {
  Load(kTextMessage);
  // "Now" is the local time, which the property layer turns back into the same instant in
  // whatever zone the machine is in.
  for (const char* zone : {"UTC0", "EST5", "JST-9"}) {
    ::setenv("TZ", zone, 1);
    ::tzset();
    // A fresh target each round, so each zone's fill is checked on its own record.
    ProviderMessage target(StoreSetup(mapi::STORE_RTF_OK));
    const auto before = std::chrono::system_clock::now();
    Fill(target);
    const auto after = std::chrono::system_clock::now();

    const mapi::PropRow& props = target.record().props;
    for (const mapi::PropTag tag :
         {mapi::PR_CREATION_TIME, mapi::PR_CLIENT_SUBMIT_TIME, mapi::PR_MESSAGE_DELIVERY_TIME}) {
      using namespace std::chrono_literals;
      EXPECT_GE(Time(props, tag).ticks, FileTimeOf(before - 1s).ticks) << zone << std::hex << tag;
      EXPECT_LE(Time(props, tag).ticks, FileTimeOf(after + 1s).ticks) << zone << std::hex << tag;
    }
    EXPECT_EQ(Number(props, mapi::PR_MSG_EDITOR_FORMAT), 1);
    EXPECT_EQ(Text(props, mapi::PR_BODY), "Hello\r\nWorld\r\n");
    // Unlike the HTML fill, the plain one writes no internet encoding property.
    EXPECT_EQ(FindValue(props, mapi::PR_SEND_INTERNET_ENCODING), nullptr);
  }
}

// The entry with a null part yields no attachment and no file.
TEST_F(MapiFillTest, AttachmentsShareAFileOfOneNameAndOneWithoutPartIsSkipped) {
  Load(kTextMessage);
  ASSERT_EQ(m_document.Attachments.size(), 2u);
  m_document.Attachments.insert(m_document.Attachments.begin() + 1,
                                reader::AttachmentEntry{"nothing.txt", nullptr, "nothing.txt"});
  ProviderMessage target;
  Fill(target);

  ASSERT_EQ(target.record().attachments.size(), 2u);
  EXPECT_EQ(Bytes(target.record().attachments[0].props, mapi::PR_ATTACH_DATA_BIN), "first");
  EXPECT_EQ(Bytes(target.record().attachments[1].props, mapi::PR_ATTACH_DATA_BIN), "second");
  // Both data.bin attachments are written to one path, so the file holds the later bytes while
  // each property keeps its own. This differs from the "-2" renaming used against the body file.
  EXPECT_EQ(files::ReadFile(m_document.WorkDir + "/data.bin"), "second");
  EXPECT_FALSE(fs::exists(m_document.WorkDir + "/nothing.txt"));
}

// Attachments already on the message are deleted in order through IMessage::DeleteAttach before
// the fill adds its own.
TEST_F(MapiFillTest, RemovesTheMessagesAttachmentsFirst) {
  Load(kTextMessage);
  ProviderMessage target;
  // The last field of each entry is the deleted flag checked below.
  target.record().attachments = {{0, {}, {}, false}, {1, {}, {}, false}};
  Fill(target);

  EXPECT_EQ(target.recorder().CallsOf("IMessage::DeleteAttach"),
            (std::vector<std::string>{"IMessage::DeleteAttach(0,0,0x00000000)",
                                      "IMessage::DeleteAttach(1,0,0x00000000)"}));
  EXPECT_TRUE(target.record().attachments[0].deleted);
  EXPECT_TRUE(target.record().attachments[1].deleted);
}

// A name with a path separator, a parent reference or no text makes the fill throw
// std::invalid_argument before any CreateAttach. No data.bin lands in the scratch or work
// directory.
TEST_F(MapiFillTest, RefusesAFileNameThatIsNotOnePlainName) {
  Load(kTextMessage);
  // Only the first data.bin entry is kept, so the refused name is the only attachment.
  m_document.Attachments.resize(1);
  for (const char* name : {"../data.bin", "sub/data.bin", "..", ""}) {
    m_document.Attachments[0].FileName = name;
    ProviderMessage target;
    EXPECT_THROW(Fill(target), std::invalid_argument) << name;
    EXPECT_EQ(target.recorder().CallsOf("IMessage::CreateAttach"), std::vector<std::string>{});
  }
  EXPECT_FALSE(fs::exists(m_dir / "data.bin"));
  EXPECT_FALSE(fs::exists(m_document.WorkDir + "/data.bin"));
}

}  // namespace
}  // namespace qlx::outlook
