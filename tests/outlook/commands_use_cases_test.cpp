// Save in Outlook folder and Forward message as use cases, without a window, against the
// recording provider: a fresh logon, the folder and note they make, and what the note gets.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../reader_core/test_support.h"
#include "layer_fixture.h"
#include "outlook/commands/forward_message.h"
#include "outlook/commands/save_in_folder.h"
#include "outlook/layer/message_site.h"
#include "outlook/layer/msg_store.h"
#include "outlook/mapi/flags.h"
#include "platform/codepage.h"
#include "reader/core/render.h"
#include "reg_text.h"

namespace qlx::outlook::testing {
namespace {

constexpr const char* kMessage =
    "From: \"Lee, Morgan\" <morgan.lee@example.org>\r\n"
    "To: Reader <reader@example.com>, second@example.com\r\n"
    "Cc: archive@example.net\r\n"
    "Subject: Quarterly figures\r\n"
    "Date: Tue, 03 Mar 2026 10:20:30 +0000\r\n"
    "Message-ID: <figures-2@example.org>\r\n"
    "In-Reply-To: <figures-1@example.org>\r\n"
    "References: <figures-1@example.org>\r\n"
    "Content-Type: multipart/mixed; boundary=b\r\n"
    "\r\n"
    "--b\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "\r\n"
    "Figures attached.\r\n"
    "--b\r\n"
    "Content-Type: application/octet-stream; name=figures.csv\r\n"
    "\r\n"
    "a,b\r\n"
    "--b--\r\n";

std::string Text(const mapi::PropRow& row, mapi::PropTag tag) {
  const mapi::PropValue* value = FindValue(row, tag);
  return value == nullptr ? "<missing>" : std::get<std::string>(value->data);
}

class UseCaseTest : public LayerTest {
 protected:
  void SetUp() override {
    platform::SetSystemCodePage(65001);
    session->SetLiveSites(liveSites);
    m_message.SourceLines() = mime::LineList::FromText(kMessage);
    m_document.WorkDir = (m_scratch.Path() / "work").string();
    reader::RenderMessage(m_message, m_document, m_view);
  }
  void TearDown() override { platform::SetSystemCodePage(0); }

  ShownMessage Shown() const { return {m_message.Header(), m_document}; }
  // The notes created since the world was set up.
  std::vector<const MessageRecord*> Created() const {
    std::vector<const MessageRecord*> created;
    for (const MessageRecord& record : recorder->world.messages) {
      if (record.entryId.size() == 3 && record.entryId[0] == 0x4D) {
        created.push_back(&record);
      }
    }
    return created;
  }

  // The sites of the mail program's windows still open.
  std::shared_ptr<LiveMessageSites> liveSites = std::make_shared<LiveMessageSites>();
  qlx::testing::TempDir m_scratch;
  mime::TMimeMessage m_message;
  reader::ViewerDocument m_document;
  reader::MessageView m_view;
};

TEST_F(UseCaseTest, SaveStartsAFreshSessionAndFilesAReceivedNoteIntoTheFolder) {
  LogonQuietly();
  SaveInOutlookFolder command(*session, Shown());
  // The earlier logon ended; the new one takes the body's width.
  EXPECT_EQ(recorder->CallsOf("IMAPISession::Logoff").size(), 1u);
  EXPECT_EQ(recorder->CallsOf("MAPILogonEx").size(), 1u);
  EXPECT_TRUE(session->Active());
  EXPECT_EQ(session->LogonInfo().UseUniCode(), m_document.UnicodeBody);
  EXPECT_EQ(command.DefaultStoreId(), typical::kDefaultStore);
  ASSERT_TRUE(Created().empty());

  command.Save(typical::kProjects);
  const std::vector<const MessageRecord*> created = Created();
  ASSERT_EQ(created.size(), 1u);
  const MessageRecord& note = *created.front();
  EXPECT_EQ(note.folder, typical::kProjects);
  EXPECT_TRUE(note.saved);
  EXPECT_EQ(note.saveFlags.back(), mapi::KEEP_OPEN_READONLY);
  EXPECT_EQ(Text(note.props, mapi::PR_MESSAGE_CLASS), "IPM.Note");
  EXPECT_EQ(Text(note.props, mapi::PR_SUBJECT), "Quarterly figures");
  EXPECT_EQ(Text(note.props, mapi::PR_SENDER_NAME), "Lee, Morgan");
  EXPECT_EQ(Text(note.props, mapi::PR_SENDER_EMAIL_ADDRESS), "morgan.lee@example.org");
  EXPECT_EQ(Text(note.props, mapi::PR_SENT_REPRESENTING_NAME), "Lee, Morgan");
  EXPECT_EQ(Text(note.props, mapi::PR_SENT_REPRESENTING_EMAIL_ADDRESS), "morgan.lee@example.org");
  const mapi::PropValue* flags = FindValue(note.props, mapi::PR_MESSAGE_FLAGS);
  ASSERT_NE(flags, nullptr);
  EXPECT_EQ(std::get<std::int32_t>(flags->data), 0);
  ASSERT_EQ(note.attachments.size(), 1u);
  // The copy keeps its place in the conversation.
  for (const mapi::PropTag tag :
       {mapi::PR_INTERNET_MESSAGE_ID, mapi::PR_IN_REPLY_TO_ID, mapi::PR_INTERNET_REFERENCES}) {
    EXPECT_NE(FindValue(note.props, tag), nullptr) << tag;
  }

  // To in order, then Cc.
  ASSERT_EQ(note.recipients.size(), 3u);
  const std::vector<std::pair<std::int32_t, std::string>> expected = {
      {static_cast<std::int32_t>(mapi::MAPI_TO), "reader@example.com"},
      {static_cast<std::int32_t>(mapi::MAPI_TO), "second@example.com"},
      {static_cast<std::int32_t>(mapi::MAPI_CC), "archive@example.net"},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const mapi::PropValue* type = FindValue(note.recipients[i], mapi::PR_RECIPIENT_TYPE);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(std::get<std::int32_t>(type->data), expected[i].first) << i;
    EXPECT_EQ(Text(note.recipients[i], mapi::PR_EMAIL_ADDRESS), expected[i].second) << i;
  }
}

TEST_F(UseCaseTest, SaveWithoutAFolderCreatesNothing) {
  SaveInOutlookFolder command(*session, Shown());
  // The layer's text, after a line saying what could not be done.
  EXPECT_EQ(
      Catch([&command] { command.Save({}); }).message,
      std::string("The folder to save the message in could not be opened.\r\n") + kInvalidFolderId);
  EXPECT_TRUE(Created().empty());
}

TEST_F(UseCaseTest, ForwardShowsAFilledNoteOfTheOutboxWithoutSenderOrRecipients) {
  // Where Outlook keeps its settings, so the window's position can be read.
  const std::string machine = qlx::testing::ReadFile(registry.Paths().machine);
  qlx::testing::WriteFile(registry.Paths().machine,
                          machine + "\"MSIApplicationLCID\"=" +
                              RegMultiString({"Microsoft\\Office\\11.0\\Outlook"}) + "\r\n");
  // The mail program's window closes again, as our provider's does once its composer runs.
  FormStep shutdown;
  shutdown.call = FormCall::OnShutdown;
  recorder->formScript = {shutdown};
  ForwardMessage(*session, Shown());
  const std::vector<const MessageRecord*> created = Created();
  ASSERT_EQ(created.size(), 1u);
  const MessageRecord& note = *created.front();
  EXPECT_EQ(note.folder, typical::kOutbox);
  EXPECT_EQ(Text(note.props, mapi::PR_SUBJECT), "Quarterly figures");
  EXPECT_EQ(FindValue(note.props, mapi::PR_SENDER_NAME), nullptr);
  EXPECT_TRUE(note.recipients.empty());
  EXPECT_EQ(note.attachments.size(), 1u);
  // A forward is a new message: it must not pass for the original in anyone's mailbox.
  for (const mapi::PropTag tag :
       {mapi::PR_INTERNET_MESSAGE_ID, mapi::PR_IN_REPLY_TO_ID, mapi::PR_INTERNET_REFERENCES}) {
    EXPECT_EQ(FindValue(note.props, tag), nullptr) << tag;
  }
  EXPECT_EQ(recorder->CallsOf("IMAPIFormMgr::LoadForm").size(), 1u);
  EXPECT_EQ(recorder->CallsOf("IMAPIForm::DoVerb").size(), 1u);
  EXPECT_TRUE(liveSites->Empty());
}

}  // namespace
}  // namespace qlx::outlook::testing
