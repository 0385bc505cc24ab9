// The message site as the mail client's window uses it: the scripted form calls it the way a
// window does while it is open, and the recording provider's world shows what became of the
// message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands_shown_message.h"
#include "outlook/layer/folder.h"
#include "outlook/layer/message.h"
#include "outlook/layer/msg_store.h"

namespace qlx::outlook::testing {
namespace {

// Looks up records in the recording provider's world by entry id. FindMessage gives null once a
// message is gone, whether moved under a new id or deleted.
class MessageSiteTest : public ShowFormTest {
 protected:
  // The live message record with `entryId`.
  const MessageRecord* Record(const mapi::EntryId& entryId) {
    return recorder().world.FindMessage(entryId);
  }
};

// kFirstMessage is the fixture's Outbox note. Each message the provider makes during a test (a
// moved copy, an Inbox note, a new message) gets kSecondMessage.
const mapi::EntryId kFirstMessage = {0x4D, 0x00, 0x01};
const mapi::EntryId kSecondMessage = {0x4D, 0x00, 0x02};

// Each step makes the scripted form call the site once. GetLastError gives a known code's class
// name and an unknown code a fixed text. The view-context calls answer 0x80040102, and the
// advise-sink calls succeed. The closing OnShutdown ends the window.
TEST_F(MessageSiteTest, AnswersWhatTheWindowAsks) {
  Show({Step(FormCall::GetSession), Step(FormCall::GetStore), Step(FormCall::GetFolder),
        Step(FormCall::GetMessage), Step(FormCall::GetFormManager),
        Step(FormCall::GetLastError, 0, mapi::MAPI_E_NOT_FOUND),
        Step(FormCall::GetLastError, 0, static_cast<mapi::HRESULT>(0x80041234)),
        Step(FormCall::SetAdviseSink), Step(FormCall::ActivateNext, 1),
        Step(FormCall::GetPrintSetup), Step(FormCall::GetSaveStream),
        Step(FormCall::OnPrint, 1, mapi::S_OK), Step(FormCall::OnSubmitted),
        Step(FormCall::OnSaved), Step(FormCall::OnShutdown)});
  EXPECT_EQ(
      FormCalls(),
      (std::vector<std::string>{
          "IMAPIMessageSite::GetSession() -> 0x00000000,session",
          "IMAPIMessageSite::GetStore() -> 0x00000000,store<A1>",
          "IMAPIMessageSite::GetFolder() -> 0x00000000,folder<F3>",
          "IMAPIMessageSite::GetMessage() -> 0x00000000,message<4D0001>",
          "IMAPIMessageSite::GetFormManager() -> 0x00000000,formmgr",
          "IMAPIMessageSite::GetLastError(0x8004010F,0x00000000) -> "
          "0x00000000,{0,'EMAPI_NOT_FOUND','TViDuroMessageSite',0x00000000,0x00000000}",
          "IMAPIMessageSite::GetLastError(0x80041234,0x00000000) -> "
          "0x00000000,{0,'An unknown error occured.','TViDuroMessageSite',0x00000000,0x00000000}",
          "IMAPIViewContext::SetAdviseSink(form) -> 0x00000000",
          "IMAPIViewContext::ActivateNext(0x00000001,null) -> 0x80040102",
          "IMAPIViewContext::GetPrintSetup(0x00000000) -> 0x80040102",
          "IMAPIViewContext::GetSaveStream() -> 0x80040102,0x00000000,0x00000000,null",
          "IMAPIViewAdviseSink::OnPrint(1,0x00000000) -> 0x00000000",
          "IMAPIViewAdviseSink::OnSubmitted() -> 0x00000000",
          "IMAPIViewAdviseSink::OnSaved() -> 0x00000000",
          "IMAPIViewAdviseSink::OnShutdown() -> 0x00000000",
      }));
  // The window has gone and taken the site with it.
  EXPECT_TRUE(LiveSites().empty());
}

// A script without OnShutdown leaves the window open after Show returns, so its site stays in
// LiveSites until it is shut down.
TEST_F(MessageSiteTest, LivesWhileTheWindowIsOpen) {
  Show({Step(FormCall::GetSiteStatus)});
  ASSERT_EQ(LiveSites().size(), 1u);
  TViDuroMessageSite* site = LiveSites().front();
  EXPECT_EQ(site->Message().get(), &m_provider.message());
  // Logging off does not close the window, nor its site.
  m_provider.message().Session()->Logoff();
  EXPECT_EQ(LiveSites().size(), 1u);
  // The window closes on its own, later.
  EXPECT_EQ(site->OnShutdown(), mapi::S_OK);
  EXPECT_TRUE(LiveSites().empty());
}

// The Outbox note and an IPM.Post are each saved from the Outbox. Each save swaps in a new message
// object, and that object must be a TIpmNoteMessage exactly when the shown one was.
TEST_F(MessageSiteTest, TheMessageMovedToDraftsKeepsItsKindOfWrapper) {
  const std::shared_ptr<IViDuroMessage> post =
      m_provider.message().Folder()->CreateMessage("IPM.Post");
  for (const std::shared_ptr<IViDuroMessage>& shown : {Message(), post}) {
    const bool note = dynamic_cast<const TIpmNoteMessage*>(shown.get()) != nullptr;
    Show({Step(FormCall::GetSiteStatus)}, shown);
    recorder().formScript = {};
    ASSERT_EQ(LiveSites().size(), 1u);
    TViDuroMessageSite* site = LiveSites().front();
    EXPECT_EQ(site->SaveMessage(), mapi::S_OK);
    ASSERT_NE(site->Message(), shown);
    EXPECT_EQ(dynamic_cast<const TIpmNoteMessage*>(site->Message().get()) != nullptr, note);
    EXPECT_EQ(site->OnShutdown(), mapi::S_OK);
  }
  EXPECT_TRUE(LiveSites().empty());
}

// The first save moves the note from the Outbox into Drafts (F6), and the site then answers with
// the moved message 4D0002. The second save finds it in Drafts already and copies nothing more.
TEST_F(MessageSiteTest, SavingAMessageOfTheOutboxMovesItToDrafts) {
  Show({Step(FormCall::SaveMessage), Step(FormCall::GetFolder), Step(FormCall::GetMessage),
        Step(FormCall::SaveMessage), Step(FormCall::OnShutdown)});
  const std::vector<std::string> made = FormCalls();
  ASSERT_EQ(made.size(), 5u);
  EXPECT_EQ(made[0], "IMAPIMessageSite::SaveMessage() -> 0x00000000");
  EXPECT_EQ(made[1], "IMAPIMessageSite::GetFolder() -> 0x00000000,folder<F6>");
  EXPECT_EQ(made[2], "IMAPIMessageSite::GetMessage() -> 0x00000000,message<4D0002>");
  EXPECT_EQ(made[3], "IMAPIMessageSite::SaveMessage() -> 0x00000000");

  // The form saved its data, the marked message moved, was found by its marker, and the form
  // learned of the moved message.
  const int formSave = Position("IPersistMessage::Save(message<4D0001>,true)");
  const int move = Position("IMAPIFolder::CopyMessages(");
  const int restrict = Position("IMAPITable::Restrict(content(0x00010000,");
  const int completed = Position("IPersistMessage::SaveCompleted(message<4D0002>)");
  ASSERT_GE(formSave, 0);
  ASSERT_GE(move, 0);
  // The move must target Drafts, and the recorder prints its trailing arguments as 0,0x00000001.
  EXPECT_NE(recorder().calls[move].find(",folder<F6>,0,0x00000001)"), std::string::npos)
      << recorder().calls[move];
  // The form's data must be saved before the copy, the marker lookup must follow the copy, and
  // SaveCompleted must go to the moved message last.
  EXPECT_LT(formSave, move);
  EXPECT_LT(move, restrict);
  EXPECT_LT(restrict, completed);
  // One named property is registered for the whole save. Its id is used below to check that the
  // marker was cleared from the moved record.
  ASSERT_EQ(recorder().namedProps.size(), 1u);
  const NamedProp& marker = recorder().namedProps.front();
  EXPECT_EQ(marker.propertySet, kLocatePropertySet);
  EXPECT_EQ(marker.name, u"NPR_LOCATE");

  // The original id no longer names a live record after the move.
  EXPECT_EQ(Record(kFirstMessage), nullptr);
  const MessageRecord* moved = Record(kSecondMessage);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->folder, typical::kDrafts);
  EXPECT_TRUE(moved->saved);
  EXPECT_EQ(FindValue(moved->props, mapi::MakePropTag(mapi::PT_UNSPECIFIED, marker.id)), nullptr)
      << "the marker is gone";
  // The second save finds the message in Drafts already.
  EXPECT_EQ(recorder().CallsOf("IMAPIFolder::CopyMessages(").size(), 1u);
  // The count covers both saves together, so an added or dropped commit in either save changes it.
  EXPECT_EQ(recorder().CallsOf("IMessage::SaveChanges(0x00000002)").size(), 3u);
}

// A note in the Inbox (F2) is saved where it is: nothing is copied, and SaveCompleted goes to the
// same message.
TEST_F(MessageSiteTest, SavingElsewhereSavesInPlace) {
  const std::shared_ptr<IViDuroMessage> inInbox =
      m_provider.message().Session()->Component().CreateMessage(u"", ftInbox, "IPM.Note");
  Show({Step(FormCall::SaveMessage), Step(FormCall::GetFolder), Step(FormCall::OnShutdown)},
       inInbox);
  EXPECT_EQ(FormCalls()[0], "IMAPIMessageSite::SaveMessage() -> 0x00000000");
  EXPECT_EQ(FormCalls()[1], "IMAPIMessageSite::GetFolder() -> 0x00000000,folder<F2>");
  EXPECT_TRUE(recorder().CallsOf("IMAPIFolder::CopyMessages(").empty());
  EXPECT_GE(Position("IPersistMessage::SaveCompleted(message<4D0002>)"), 0);
  ASSERT_NE(Record(kSecondMessage), nullptr);
  EXPECT_TRUE(Record(kSecondMessage)->saved);
}

// Submitting saves the form's data, hands the message off and then submits it with the same flags,
// 0x4. After that GetMessage answers null.
TEST_F(MessageSiteTest, SubmittingHandsTheMessageOver) {
  Show(
      {Step(FormCall::SubmitMessage, 0x4), Step(FormCall::GetMessage), Step(FormCall::OnShutdown)});
  EXPECT_EQ(FormCalls()[0], "IMAPIMessageSite::SubmitMessage(0x00000004) -> 0x00000000");
  EXPECT_EQ(FormCalls()[1], "IMAPIMessageSite::GetMessage() -> 0x00000000,null");
  const int save = Position("IPersistMessage::Save(message<4D0001>,true)");
  const int handsOff = Position("IPersistMessage::HandsOffMessage()");
  const int submit = Position("IMessage::SubmitMessage(0x00000004)");
  ASSERT_GE(save, 0);
  EXPECT_LT(save, handsOff);
  EXPECT_LT(handsOff, submit);
  // The site lets go of the form at once: the advise connection ends with the submit.
  EXPECT_GT(Position("IMAPIForm::Unadvise(1)"), submit);
  ASSERT_NE(Record(kFirstMessage), nullptr);
  EXPECT_TRUE(Record(kFirstMessage)->submitted);
}

// After the component's logoff, each of the site's message actions must return a failure code;
// shutting the site down still succeeds.
TEST_F(MessageSiteTest, ASiteOfAnEndedLogonRefusesInsteadOfReachingReleasedObjects) {
  m_provider.message().SaveChanges(2);
  Show({Step(FormCall::GetSiteStatus)});
  recorder().formScript = {};
  TViDuroMessageSite* site = LiveSites().front();
  // A second command logs the session off while the first window is still open.
  m_provider.message().Session()->Component().Logoff();
  EXPECT_TRUE(mapi::Failed(site->SaveMessage()));
  EXPECT_TRUE(mapi::Failed(site->SubmitMessage(0)));
  EXPECT_TRUE(mapi::Failed(site->DeleteMessage(nullptr, nullptr)));
  EXPECT_TRUE(mapi::Failed(site->CopyMessage(nullptr)));
  EXPECT_EQ(site->OnShutdown(), mapi::S_OK);
}

// The copy to Projects (E1) leaves the original in the Outbox, and the move to Projects2026 (E2)
// takes it out. So each target ends up with one message and the Outbox with none.
TEST_F(MessageSiteTest, DeletesCopiesAndMovesThroughItsFolder) {
  m_provider.message().SaveChanges(2);
  Show({Step(FormCall::CopyMessage, 0, 0, typical::kProjects),
        Step(FormCall::MoveMessage, 0, 0, typical::kProjects2026), Step(FormCall::OnShutdown)});
  EXPECT_EQ(FormCalls()[0], "IMAPIMessageSite::CopyMessage(folder<E1>) -> 0x00000000");
  EXPECT_EQ(FormCalls()[1], "IMAPIMessageSite::MoveMessage(folder<E2>,object,null) -> 0x00000000");
  EXPECT_EQ(recorder().world.MessagesIn(typical::kProjects).size(), 1u);
  EXPECT_EQ(recorder().world.MessagesIn(typical::kProjects2026).size(), 1u);
  EXPECT_TRUE(recorder().world.MessagesIn(typical::kOutbox).empty());
}

// The delete goes through the site's folder and removes the live record of the shown note.
TEST_F(MessageSiteTest, DeletesFromItsFolder) {
  m_provider.message().SaveChanges(2);
  Show({Step(FormCall::DeleteMessage), Step(FormCall::OnShutdown)});
  EXPECT_EQ(FormCalls()[0], "IMAPIMessageSite::DeleteMessage(object,null) -> 0x00000000");
  EXPECT_EQ(Record(kFirstMessage), nullptr);
}

// NewMessage creates message 4D0002 in the Outbox and answers with it and two objects. After
// OnShutdown no site is left live.
TEST_F(MessageSiteTest, NewMessagesComeWithASiteOfTheirOwn) {
  Show({Step(FormCall::NewMessage), Step(FormCall::OnShutdown)});
  EXPECT_EQ(FormCalls()[0],
            "IMAPIMessageSite::NewMessage(false,null,form) -> 0x00000000,message<4D0002>,object,"
            "object");
  const MessageRecord* created = Record(kSecondMessage);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->folder, typical::kOutbox);
  EXPECT_TRUE(LiveSites().empty());
}

// A recipient added while the window is open is written when the sink hears of the new message. No
// address-book call is made, and the record holds exactly that one recipient.
TEST_F(MessageSiteTest, WritesRecipientsTheFormAddedWhenANewMessageIsAnnounced) {
  Show({Step(FormCall::GetSiteStatus)});
  m_provider.message().AddRecipients(u"Ann <ann@example.org>", mapi::MAPI_TO, false);
  recorder().formScript = {};
  // The window tells its sink about the new message.
  TViDuroMessageSite* site = LiveSites().front();
  EXPECT_EQ(site->OnNewMessage(), mapi::S_OK);
  EXPECT_TRUE(recorder().CallsOf("IAddrBook::").empty());
  ASSERT_EQ(m_provider.record().recipients.size(), 1u);
  EXPECT_EQ(site->OnShutdown(), mapi::S_OK);
}

// results fixes the result of every call with that name, while queued hands out its results one
// call at a time. The failed form Save makes SaveMessage return 0x80004005 before any SaveChanges
// is made.
TEST_F(MessageSiteTest, FailuresReachTheWindowAsCodes) {
  recorder().results["IPersistMessage::Save"] = mapi::MAPI_E_CALL_FAILED;
  recorder().queued["IMessage::SubmitMessage"] = {mapi::MAPI_E_NOT_ENOUGH_MEMORY};
  Show({Step(FormCall::SaveMessage), Step(FormCall::GetLastError, 0, mapi::MAPI_E_CALL_FAILED),
        Step(FormCall::OnShutdown)});
  EXPECT_EQ(FormCalls()[0], "IMAPIMessageSite::SaveMessage() -> 0x80004005");
  EXPECT_EQ(FormCalls()[1],
            "IMAPIMessageSite::GetLastError(0x80004005,0x00000000) -> "
            "0x00000000,{0,'EMAPI_CALL_FAILED','TViDuroMessageSite',0x00000000,0x00000000}");
  EXPECT_TRUE(recorder().CallsOf("IMessage::SaveChanges(").empty());

  // Out of memory is a failure too, though its exception carries no code.
  recorder().results.clear();
  // Only the queued out-of-memory result remains. The submit returns 0x8007000E, and since it
  // failed, GetMessage still answers with the original message.
  Show({Step(FormCall::SubmitMessage, 0), Step(FormCall::GetMessage), Step(FormCall::OnShutdown)});
  EXPECT_EQ(FormCalls()[0], "IMAPIMessageSite::SubmitMessage(0x00000000) -> 0x8007000E");
  EXPECT_EQ(FormCalls()[1], "IMAPIMessageSite::GetMessage() -> 0x00000000,message<4D0001>");
}

}  // namespace
}  // namespace qlx::outlook::testing
