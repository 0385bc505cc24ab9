// Stores, folders, messages, attachments and tables over the recording provider's world: the
// calls they make, with which flags and ids, and the texts of their failures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer_fixture.h"
#include "outlook/layer/attachment.h"
#include "outlook/layer/folder.h"
#include "outlook/layer/message.h"
#include "outlook/layer/msg_store.h"
#include "outlook/layer/table.h"
#include "outlook/mapi/flags.h"

namespace qlx::outlook::testing {
namespace {

using Calls = std::vector<std::string>;

// Every test starts logged on, so the recorder already holds the logon calls; tests clear
// recorder->calls or filter with CallsOf before they compare.
class ObjectsTest : public LayerTest {
 protected:
  ObjectsTest() { LogonQuietly(); }
};

// ---- the default store ----

TEST_F(ObjectsTest, DefaultStoreIsTheFirstRowFlaggedDefault) {
  // The archive comes second in the table and is the default.
  recorder->world.stores[0].isDefault = false;
  // With the first row no longer default, the lookup has to read past it: the expected list shows
  // two single-row QueryRows calls before OpenMsgStore receives the archive's id <A2>.
  recorder->world.stores[1].isDefault = true;
  const auto store = session->GetDefaultMsgStore(acReadWrite);
  EXPECT_EQ(store->EntryId(), typical::kArchiveStore);
  EXPECT_EQ(store->DisplayName(), u"Archive");
  // The session seeks to row 0 and reads the store table one row at a time until it finds a
  // default row. It then opens that id with 0x00000004, which is MDB_WRITE for acReadWrite as the
  // flag cases below show. A single GetProps fetches the display name.
  EXPECT_EQ(recorder->calls,
            (Calls{"IMAPISession::GetMsgStoresTable(0x00000000)",
                   "IMAPITable::SetColumns([0x0FFF0102,0x3400000B],0x00000000)",
                   "IMAPITable::SeekRow(0,0)", "IMAPITable::QueryRows(1,0x00000000)",
                   "IMAPITable::QueryRows(1,0x00000000)",
                   "IMAPISession::OpenMsgStore(7,<A2>,IID_IMsgStore,0x00000004)",
                   "IMsgStore::GetProps([0x3001001E],0x00000000)"}));
}

// One logon setup (no-mail, online store, whether a window exists) and one access level, together
// with the ulFlags that OpenMsgStore must receive for them.
struct StoreFlagsCase {
  TViDuroAccess access;
  bool noMail;
  bool online;
  bool window;
  // Printed as eight hex digits into the expected call line.
  mapi::ULONG flags;
};

TEST_F(ObjectsTest, OpenMsgStoreFlags) {
  // Each setting adds its own bit: acReadOnly adds nothing, and a missing window adds
  // MDB_NO_DIALOG. For example, the last case expects MAPI_BEST_ACCESS | MDB_NO_MAIL | MDB_ONLINE
  // | MDB_NO_DIALOG.
  const std::vector<StoreFlagsCase> cases = {
      {acReadOnly, false, false, true, 0x0},
      {acReadWrite, false, false, true, mapi::MDB_WRITE},
      {acBestAccess, false, false, true, mapi::MAPI_BEST_ACCESS},
      {acReadWrite, true, false, true, mapi::MDB_WRITE | mapi::MDB_NO_MAIL},
      {acReadWrite, false, true, true, mapi::MDB_WRITE | mapi::MDB_ONLINE},
      // no window to own a dialog
      {acBestAccess, true, true, false,
       mapi::MAPI_BEST_ACCESS | mapi::MDB_NO_MAIL | mapi::MDB_ONLINE | mapi::MDB_NO_DIALOG},
  };
  for (const StoreFlagsCase& c : cases) {
    // The settings change between Logoff and Logon, so each case opens its store from a fresh
    // logon.
    session->Logoff();
    session->LogonInfo().SetNoMail(c.noMail);
    session->SetUseOnlineStore(c.online);
    // The handle is supplied through a callback. The expected text prints 7 for a window and 0 for
    // none.
    session->SetActiveWindowHandle([window = c.window] { return window ? kWindow : 0; });
    session->Logon();
    // Clearing after Logon leaves only the calls this case's store lookup makes.
    recorder->calls.clear();
    session->GetDefaultMsgStore(c.access);
    char expected[96];
    std::snprintf(expected, sizeof expected,
                  "IMAPISession::OpenMsgStore(%d,<A1>,IID_IMsgStore,0x%08X)", c.window ? 7 : 0,
                  c.flags);
    EXPECT_EQ(recorder->CallsOf("IMAPISession::OpenMsgStore"), Calls{expected});
  }
}

// When MAPI_E_UNKNOWN_FLAGS comes back, the session retries exactly once without the online bit.
// With acReadOnly contributing nothing, 0x00000100 is MDB_ONLINE alone, and the retry sends 0.
TEST_F(ObjectsTest, OnlineFlagDroppedOnceWhenTheProviderDoesNotKnowIt) {
  session->SetUseOnlineStore(true);
  // Queued results are used up by successive calls of that name, so only the first OpenMsgStore
  // fails here.
  recorder->queued["IMAPISession::OpenMsgStore"] = {mapi::MAPI_E_UNKNOWN_FLAGS};
  EXPECT_EQ(session->GetDefaultMsgStore(acReadOnly)->EntryId(), typical::kDefaultStore);
  EXPECT_EQ(recorder->CallsOf("IMAPISession::OpenMsgStore"),
            (Calls{"IMAPISession::OpenMsgStore(7,<A1>,IID_IMsgStore,0x00000100)",
                   "IMAPISession::OpenMsgStore(7,<A1>,IID_IMsgStore,0x00000000)"}));

  // Without MDB_ONLINE there is nothing to drop.
  session->SetUseOnlineStore(false);
  recorder->calls.clear();
  recorder->queued["IMAPISession::OpenMsgStore"] = {mapi::MAPI_E_UNKNOWN_FLAGS};
  // Without the online bit there is no retry: the error surfaces as EMAPI_UNKNOWN_FLAGS with the
  // general text under GetMsgStore.
  const Raised raised = Catch([&] { session->GetDefaultMsgStore(acReadOnly); });
  EXPECT_EQ(*raised.type, typeid(EMAPI_UNKNOWN_FLAGS));
  EXPECT_EQ(raised.message,
            GeneralError("TViDuroMsgStore", "GetMsgStore", mapi::MAPI_E_UNKNOWN_FLAGS));
  EXPECT_EQ(recorder->CallsOf("IMAPISession::OpenMsgStore").size(), 1u);
}

// Maps each OpenMsgStore HRESULT to the exception type and text the store wrapper raises.
// MAPI_W_ERRORS_RETURNED is accepted, while MAPI_W_PARTIAL_COMPLETION is raised even though it is
// a warning.
TEST_F(ObjectsTest, OpenMsgStoreResults) {
  struct Case {
    mapi::HRESULT result;
    const std::type_info* type;
    std::string message;
  };
  const std::vector<Case> cases = {
      // some stores open with errors in a part: usable
      {mapi::MAPI_W_ERRORS_RETURNED, nullptr, ""},
      {mapi::MAPI_E_NOT_FOUND, &typeid(EMAPI_NOT_FOUND),
       "TViDuroMsgStore.OpenMsgStore failed!\r\nThe message store indicated by MsgStoreID does "
       "not exist."},
      {mapi::E_ACCESSDENIED, &typeid(EMAPI_NO_ACCESS),
       "TViDuroMsgStore.OpenMsgStore failed!\r\nAn attempt was made to access a message store "
       "for which the user has insufficient permissions."},
      {mapi::MAPI_E_CALL_FAILED, &typeid(EMAPI_CALL_FAILED),
       GeneralError("TViDuroMsgStore", "GetMsgStore", mapi::MAPI_E_CALL_FAILED)},
      {mapi::MAPI_W_PARTIAL_COMPLETION, &typeid(EMAPI_PARTIAL_COMPLETION),
       GeneralError("TViDuroMsgStore", "GetMsgStore", mapi::MAPI_W_PARTIAL_COMPLETION)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Unlike queued, results holds a standing result for every call of that name. Each case
    // overwrites it.
    recorder->results["IMAPISession::OpenMsgStore"] = c.result;
    const Raised raised = Catch([&] { session->GetDefaultMsgStore(acReadOnly); });
    // A null type means the open must not throw; the message is printed only if it does.
    if (c.type == nullptr) {
      EXPECT_EQ(raised.type, nullptr) << raised.message;
      continue;
    }
    // ASSERT stops the case before the type pointer is dereferenced when nothing was raised.
    ASSERT_NE(raised.type, nullptr);
    EXPECT_EQ(*raised.type, *c.type);
    EXPECT_EQ(raised.message, c.message);
    // The exception carries the provider's HRESULT unchanged.
    EXPECT_EQ(raised.code, c.result);
  }
}

// With no row flagged default, the lookup reads both rows plus one empty read, then still calls
// OpenMsgStore with an empty id <>. The provider's refusal is what produces the error.
TEST_F(ObjectsTest, NoDefaultRowOpensAnEmptyIdAndFails) {
  recorder->world.stores[0].isDefault = false;
  const Raised raised = Catch([&] { session->GetDefaultMsgStore(acReadWrite); });
  EXPECT_EQ(*raised.type, typeid(EMAPI_NOT_FOUND));
  EXPECT_EQ(
      raised.message,
      "TViDuroMsgStore.OpenMsgStore failed!\r\nThe message store indicated by MsgStoreID does "
      "not exist.");
  EXPECT_EQ(recorder->CallsOf("IMAPISession::OpenMsgStore"),
            Calls{"IMAPISession::OpenMsgStore(7,<>,IID_IMsgStore,0x00000004)"});
  EXPECT_EQ(recorder->CallsOf("IMAPITable::QueryRows").size(), 3u);  // two rows, then none
}

// ---- folders by type ----

struct FolderTypeCase {
  // One of the ft constants passed to OpenFolderByType.
  int type;
  // The entry id the opened folder must report, also used to build the expected OpenEntry line.
  mapi::EntryId folder;
  Calls lookup;  // the calls that find the id, before the folder's own OpenEntry
};

// The ids come from three sources. Inbox comes from GetReceiveFolder. The next seven come from one
// store property each. The last six come from a property of the Inbox folder, which is first
// located and opened with flags 0 regardless of the access asked for.
TEST_F(ObjectsTest, OpenFolderByTypeTakesEachIdFromItsSource) {
  const std::string inbox = "IMsgStore::GetReceiveFolder('',0x00000000)";
  // The Inbox is opened with flags 0 only to read the id property, whatever access the caller
  // requested.
  const std::string openInbox = "IMsgStore::OpenEntry(<F2>,null,0x00000000)";
  // Builds the single store GetProps line for one property tag.
  const auto store = [](const char* tag) {
    return Calls{std::string("IMsgStore::GetProps([") + tag + "],0x00000000)"};
  };
  // Builds three calls: find the Inbox, open it, and read the given tag from it.
  const auto fromInbox = [&](const char* tag) {
    return Calls{inbox, openInbox, std::string("IMAPIFolder::GetProps([") + tag + "],0x00000000)"};
  };
  const std::vector<FolderTypeCase> cases = {
      {ftInbox, typical::kInbox, {inbox}},
      {ftOutbox, typical::kOutbox, store("0x35E20102")},
      {ftDeleted, typical::kDeletedItems, store("0x35E30102")},
      {ftSentItems, typical::kSentItems, store("0x35E40102")},
      {ftIPMRoot, typical::kIpmSubtree, store("0x35E00102")},
      {ftSearch, typical::kFinder, store("0x35E70102")},
      {ftCommonViews, typical::kCommonViews, store("0x35E60102")},
      {ftPersonalViews, typical::kViews, store("0x35E50102")},
      {ftContacts, typical::kContacts, fromInbox("0x36D10102")},
      {ftCalendar, typical::kCalendar, fromInbox("0x36D00102")},
      {ftJournal, typical::kJournal, fromInbox("0x36D20102")},
      {ftNotes, typical::kNotes, fromInbox("0x36D30102")},
      {ftTasks, typical::kTasks, fromInbox("0x36D40102")},
      {ftDrafts, typical::kDrafts, fromInbox("0x36D70102")},
  };
  // One store serves all cases, so each folder's Store() must return this same pointer.
  const auto defaultStore = DefaultStore(acReadWrite);
  for (const FolderTypeCase& c : cases) {
    SCOPED_TRACE(c.type);
    recorder->calls.clear();
    const auto folder = defaultStore->OpenFolderByType(c.type, acReadWrite);
    EXPECT_EQ(folder->EntryId(), c.folder);
    EXPECT_EQ(folder->Store(), defaultStore);
    Calls expected = c.lookup;
    // The folder itself opens with 0x00000001 for acReadWrite. Test ids print by their first byte,
    // so typical::kInbox shows as <F2> in the Inbox open above.
    char open[64];
    std::snprintf(open, sizeof open, "IMsgStore::OpenEntry(<%02X>,null,0x00000001)",
                  c.folder.front());
    expected.push_back(open);
    EXPECT_EQ(recorder->calls, expected);
    // FolderTypeOf maps an id back to its type. An id that is none of the fourteen, like Projects,
    // gives ftOther.
    EXPECT_EQ(defaultStore->FolderTypeOf(c.folder), c.type);
  }
  EXPECT_EQ(defaultStore->FolderTypeOf(typical::kProjects), ftOther);
}

// ftOther, ftJunk, ftSyncIssues, 0, 3 and -1 all raise the same EViDuroException text, and no
// provider call is recorded by the end.
TEST_F(ObjectsTest, FolderTypesThatAreNotOneOfTheFourteen) {
  const auto store = DefaultStore();
  for (const int type : std::initializer_list<int>{0, ftOther, 3, ftJunk, ftSyncIssues, -1}) {
    const Raised raised = Catch([&] { store->OpenFolderByType(type, acReadOnly); });
    EXPECT_EQ(*raised.type, typeid(EViDuroException)) << type;
    EXPECT_EQ(raised.message, "You have specified an invalid FolderType") << type;
  }
  EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(ObjectsTest, StoreWithoutTheFolderOfTheType) {
  const std::string text =
      "TViDuroMsgStore.OpenFolderByType failed, because the message store does not have a "
      "folder of the type you requested!";
  // The archive has an IPM subtree and nothing else.
  const auto archive = session->Impl()->OpenMsgStore(typical::kArchiveStore, acReadOnly);
  // A store opened directly by id. The IPM subtree still resolves, through the archive's own store
  // property.
  EXPECT_EQ(archive->OpenFolderByType(ftIPMRoot, acReadOnly)->EntryId(), typical::kArchiveSubtree);
  // Both the store-property lookups and the Inbox-based ones fail with one shared text when the id
  // is absent.
  for (const int type : {ftInbox, ftOutbox, ftDeleted, ftContacts, ftDrafts}) {
    EXPECT_EQ(Catch([&] { archive->OpenFolderByType(type, acReadOnly); }).message, text) << type;
  }
  // An Inbox without the entry.
  const auto store = DefaultStore();
  // Emptying the Inbox's properties removes the tasks id, so the lookup through the Inbox reaches
  // the same failure.
  recorder->world.FindFolder(typical::kInbox)->props.clear();
  EXPECT_EQ(Catch([&] { store->OpenFolderByType(ftTasks, acReadOnly); }).message, text);
}

// ---- folders by id ----

TEST_F(ObjectsTest, OpenFolderFlagsByAccess) {
  const auto store = DefaultStore();
  // Access maps to OpenEntry flags 0, 0x1 and 0x10. <E1> is how kProjects prints.
  const std::vector<std::pair<TViDuroAccess, std::string>> cases = {
      {acReadOnly, "IMsgStore::OpenEntry(<E1>,null,0x00000000)"},
      {acReadWrite, "IMsgStore::OpenEntry(<E1>,null,0x00000001)"},
      {acBestAccess, "IMsgStore::OpenEntry(<E1>,null,0x00000010)"},
  };
  for (const auto& [access, line] : cases) {
    recorder->calls.clear();
    const auto folder = store->OpenFolder(typical::kProjects, access);
    EXPECT_EQ(recorder->calls, Calls{line});
    EXPECT_EQ(folder->DisplayName(), u"Projects");
    EXPECT_EQ(folder->MapiFolder() != nullptr, true);
  }
}

// MAPI_E_NO_ACCESS splits by requested access: acReadWrite gives EMAPI_NO_ACCESS_READONLY with the
// read-only-store text, while read-only and best access give EMAPI_NO_ACCESS.
TEST_F(ObjectsTest, OpenFolderResults) {
  const std::string readOnlyStore =
      "TViDuroMsgStore.OpenEntry failed!\r\nAn attempt was made to open an object in read/write "
      "mode but the messagestore is opened in Read Only mode!";
  const std::string noAccess =
      "TViDuroMsgStore.OpenEntry failed!\r\nAn attempt was made to modify a read-only object or "
      "to access an object for which the user has insufficient permissions!";
  struct Case {
    mapi::HRESULT result;
    TViDuroAccess access;
    const std::type_info* type;
    std::string message;
  };
  const std::vector<Case> cases = {
      {mapi::MAPI_E_INVALID_OBJECT, acReadOnly, &typeid(EMAPI_INVALID_OBJECT),
       "TViDuroMsgStore.OpenEntry failed!\r\nThere is no object with the given EntryID!"},
      {mapi::MAPI_E_NO_ACCESS, acReadWrite, &typeid(EMAPI_NO_ACCESS_READONLY), readOnlyStore},
      {mapi::MAPI_E_NO_ACCESS, acReadOnly, &typeid(EMAPI_NO_ACCESS), noAccess},
      {mapi::MAPI_E_NO_ACCESS, acBestAccess, &typeid(EMAPI_NO_ACCESS), noAccess},
      {mapi::MAPI_E_NOT_FOUND, acReadOnly, &typeid(EMAPI_NOT_FOUND),
       GeneralError("TViDuroMsgStore", "OpenEntry", mapi::MAPI_E_NOT_FOUND)},
      {mapi::MAPI_E_UNKNOWN_ENTRYID, acReadWrite, &typeid(EMAPI_UNKNOWN_ENTRYID),
       GeneralError("TViDuroMsgStore", "OpenEntry", mapi::MAPI_E_UNKNOWN_ENTRYID)},
  };
  const auto store = DefaultStore();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    recorder->results["IMsgStore::OpenEntry"] = c.result;
    const Raised raised = Catch([&] { store->OpenFolder(typical::kProjects, c.access); });
    ASSERT_NE(raised.type, nullptr);
    EXPECT_EQ(*raised.type, *c.type);
    EXPECT_EQ(raised.message, c.message);
    EXPECT_EQ(raised.code, c.result);
  }
  // Clearing the standing result lets the checks below reach the provider normally.
  recorder->results.clear();

  // An id of something that is not a folder.
  recorder->world.FindFolder(typical::kProjects)->objectType = mapi::MAPI_MESSAGE;
  EXPECT_EQ(Catch([&] { store->OpenFolder(typical::kProjects, acReadOnly); }).message,
            "TViDuroMsgStore.OpenContainer failed, because the object that was opened is not a "
            "container.\r\nUse the openmessage instead!");
  recorder->calls.clear();
  // An empty id is refused before any provider call.
  EXPECT_EQ(Catch([&] { store->OpenFolder({}, acReadOnly); }).message,
            "You have specified an invalid FolderID");
  EXPECT_TRUE(recorder->calls.empty());
  session->Logoff();
  // Logoff must bring LiveObjects to zero even though this test still holds store.
  EXPECT_EQ(LiveObjects(), 0);
}

// ---- messages ----

TEST_F(ObjectsTest, CreateMessageChoosesTheClassWritesItAndMarksItNew) {
  const auto folder = DefaultStore()->OpenFolderByType(ftOutbox, acReadWrite);
  struct Case {
    std::string messageClass;
    std::string wrapper;
  };
  // The class comparison ignores case, so "ipm.note" also gets TIpmNoteMessage. Other classes get
  // the generic wrapper. The class is written exactly as given.
  const std::vector<Case> cases = {
      {"IPM.Note", "TIpmNoteMessage"},
      {"ipm.note", "TIpmNoteMessage"},
      {"IPM.Contact", "IViDuroMessage"},
  };
  for (const Case& c : cases) {
    recorder->calls.clear();
    const auto message = folder->CreateMessage(c.messageClass);
    EXPECT_EQ(message->ClassName(), c.wrapper);
    EXPECT_TRUE(message->IsNew());
    EXPECT_EQ(message->Folder(), folder);
    EXPECT_EQ(message->BodyFormat(), mfPlainText);
    // Creation makes two calls: CreateMessage with flags 0, then one SetProps of the class
    // property. The FindProp below shows that 0x001A001E is PR_MESSAGE_CLASS.
    EXPECT_EQ(recorder->calls,
              (Calls{"IMAPIFolder::CreateMessage(null,0x00000000)",
                     "IMessage::SetProps({0x001A001E='" + c.messageClass + "'})"}));
    // The world appends each created message, so back() is the one just made.
    const mapi::PropValue* written =
        mapi::FindProp(recorder->world.messages.back().props, mapi::PR_MESSAGE_CLASS);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(std::get<std::string>(written->data), c.messageClass);
  }
  // A CreateMessage failure is reported under the folder wrapper's name, TViDuroFolder.
  recorder->results["IMAPIFolder::CreateMessage"] = mapi::MAPI_E_NO_ACCESS;
  const Raised raised = Catch([&] { folder->CreateMessage("IPM.Note"); });
  EXPECT_EQ(*raised.type, typeid(EMAPI_NO_ACCESS));
  EXPECT_EQ(raised.message, GeneralError("TViDuroFolder", "CreateMessage", mapi::MAPI_E_NO_ACCESS));
}

TEST_F(ObjectsTest, AttachmentsOfAMessage) {
  const auto message = session->CreateMessage(u"", ftOutbox, "IPM.Note");
  recorder->calls.clear();
  const auto first = message->CreateAttachment();
  const auto second = message->CreateAttachment();
  // Attachment numbers follow creation order and start at 0.
  EXPECT_EQ(first->AttachmentNumber(), 0u);
  EXPECT_EQ(second->AttachmentNumber(), 1u);
  EXPECT_EQ(first->ClassName(), std::string("TViDuroAttachment"));
  EXPECT_EQ(first->Owner(), message);
  EXPECT_EQ(recorder->CallsOf("IMessage::CreateAttach"),
            Calls(2, "IMessage::CreateAttach(null,0x00000000)"));
  // Both attachments are saved so that they appear in the message's attachment table below.
  first->SaveProps(mapi::KEEP_OPEN_READWRITE);
  second->SaveProps(mapi::KEEP_OPEN_READWRITE);

  // The table in the width the session asks for, else in the other.
  session->LogonInfo().SetUseUniCode(true);
  recorder->calls.clear();
  // SetUseUniCode(true) makes the first request carry 0x80000000. A MAPI_E_BAD_CHARWIDTH refusal
  // is answered by one retry with 0.
  recorder->queued["IMessage::GetAttachmentTable"] = {mapi::MAPI_E_BAD_CHARWIDTH};
  const auto table = message->GetAttachmentTable();
  EXPECT_EQ(recorder->calls, (Calls{"IMessage::GetAttachmentTable(0x80000000)",
                                    "IMessage::GetAttachmentTable(0x00000000)"}));
  table->SetColumns({mapi::PR_ATTACH_NUM});
  std::vector<std::int32_t> numbers;
  // The read loop idiom is First, then test GetEOF, then Next.
  for (table->First(); !table->GetEOF(); table->Next()) {
    numbers.push_back(table->FieldByTag(mapi::PR_ATTACH_NUM).AsInteger());
  }
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{0, 1}));

  recorder->calls.clear();
  // DeleteAttach passes the window handle (7) and is followed at once by SaveChanges on the
  // message.
  message->DeleteAttachment(1);
  EXPECT_EQ(recorder->calls,
            (Calls{"IMessage::DeleteAttach(1,7,0x00000000)", "IMessage::SaveChanges(0x00000002)"}));
  recorder->results["IMessage::DeleteAttach"] = mapi::MAPI_E_NOT_FOUND;
  // Attachment failures are named after the message wrapper, here TIpmNoteMessage.
  EXPECT_EQ(Catch([&] { message->DeleteAttachment(5); }).message,
            GeneralError("TIpmNoteMessage", "DeleteAttachment", mapi::MAPI_E_NOT_FOUND));
  recorder->results["IMessage::CreateAttach"] = mapi::MAPI_E_NO_ACCESS;
  EXPECT_EQ(Catch([&] { message->CreateAttachment(); }).message,
            GeneralError("TIpmNoteMessage", "CreateAttachment", mapi::MAPI_E_NO_ACCESS));
  recorder->results["IMessage::GetAttachmentTable"] = mapi::MAPI_E_NO_SUPPORT;
  EXPECT_EQ(Catch([&] { message->GetAttachmentTable(); }).message,
            GeneralError("TIpmNoteMessage", "GetAttachmentTable", mapi::MAPI_E_NO_SUPPORT));
}

// Each OpenProperty failure maps to its own exception type and a text under the prefix. An
// unmapped code falls back to the general text.
TEST_F(ObjectsTest, OpenPropertyStreamResults) {
  const auto message = session->CreateMessage(u"", ftOutbox, "IPM.Note");
  const std::string prefix = "TIpmNoteMessage.OpenProperty failed!\r\n";
  struct Case {
    mapi::HRESULT result;
    const std::type_info* type;
    std::string message;
  };
  const std::vector<Case> cases = {
      {mapi::MAPI_E_INTERFACE_NOT_SUPPORTED, &typeid(EMAPI_INTERFACE_NOT_SUPPORTED),
       prefix + "The requested interface is not supported for this property."},
      {mapi::MAPI_E_NO_SUPPORT, &typeid(EMAPI_NO_SUPPORT),
       prefix + "The object cannot provide access to this property through the requested "
                "interface."},
      {mapi::MAPI_E_NOT_FOUND, &typeid(EMAPI_NOT_FOUND),
       prefix + "The requested property does not exist and MAPI_CREATE was not set in the "
                "ulFlags parameter."},
      {mapi::E_ACCESSDENIED, &typeid(EMAPI_NO_ACCESS),
       prefix + "The caller has insufficient permissions to access the property."},
      {mapi::E_INVALIDARG, &typeid(EMAPI_INVALID_PARAMETER),
       prefix + "The property type in the tag is set to PT_UNSPECIFIED."},
      {mapi::MAPI_E_CALL_FAILED, &typeid(EMAPI_CALL_FAILED),
       GeneralError("TIpmNoteMessage", "OpenProperty", mapi::MAPI_E_CALL_FAILED)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    recorder->results["IMessage::OpenProperty"] = c.result;
    const Raised raised = Catch(
        [&] { message->OpenPropertyStream(mapi::PR_BODY, mapi::MAPI_CREATE | mapi::MAPI_MODIFY); });
    ASSERT_NE(raised.type, nullptr);
    EXPECT_EQ(*raised.type, *c.type);
    EXPECT_EQ(raised.message, c.message);
    EXPECT_EQ(raised.code, c.result);
  }
  recorder->results.clear();
  recorder->calls.clear();
  const mapi::ComPtr<mapi::IStream> stream =
      message->OpenPropertyStream(mapi::PR_BODY, mapi::MAPI_CREATE | mapi::MAPI_MODIFY);
  ASSERT_TRUE(stream);
  // The tag and the caller's flags pass through unchanged, and the interface options are 0.
  EXPECT_EQ(recorder->calls,
            Calls{"IMessage::OpenProperty(0x1000001E,IID_IStream,0x00000000,0x00000003)"});
}

// ---- tables ----

TEST_F(ObjectsTest, TableReadsRowByRow) {
  const auto root = DefaultStore()->OpenFolderByType(ftIPMRoot, acReadOnly);
  const auto table = root->GetHierarchyTable();
  EXPECT_EQ(table->Owner(), root);
  // A table reports EOF until First has read a row.
  EXPECT_TRUE(table->GetEOF());  // nothing read yet
  table->SetColumns({mapi::PR_DISPLAY_NAME, mapi::PR_ENTRYID});
  std::vector<std::u16string> names;
  for (table->First(); !table->GetEOF(); table->Next()) {
    names.push_back(table->FieldByTag(mapi::PR_DISPLAY_NAME).AsString());
    EXPECT_FALSE(table->FieldByTag(mapi::PR_ENTRYID).IsNull());
    // The world's entry ids are single bytes.
    EXPECT_EQ(table->FieldByTag(mapi::PR_ENTRYID).AsBinary().size(), 1u);
    // A column that is not in the row.
    EXPECT_TRUE(table->FieldByTag(mapi::PR_SUBJECT).IsNull());
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Inbox", u"Outbox", u"Deleted Items",
                                                u"Sent Items", u"Drafts", u"Contacts", u"Calendar",
                                                u"Journal", u"Notes", u"Tasks", u"Projects"}));
  // At the end: no current row; First starts over.
  EXPECT_TRUE(table->FieldByTag(mapi::PR_DISPLAY_NAME).IsNull());
  table->First();
  EXPECT_EQ(table->FieldByTag(mapi::PR_DISPLAY_NAME).AsString(), u"Inbox");
  // Each First seeks back to row 0, so the two passes give two SeekRow calls.
  EXPECT_EQ(recorder->CallsOf("IMAPITable::SeekRow"), Calls(2, "IMAPITable::SeekRow(0,0)"));

  // A column the provider reports as an error in place of a value.
  table->SetColumns({mapi::PR_SUBJECT});
  table->First();
  EXPECT_FALSE(table->GetEOF());
  EXPECT_TRUE(table->FieldByTag(mapi::PR_SUBJECT).IsNull());
  EXPECT_EQ(table->FieldByTag(mapi::PR_SUBJECT).AsInteger(), 0);
}

TEST_F(ObjectsTest, TableRefusalsAndFailures) {
  const auto root = DefaultStore()->OpenFolderByType(ftIPMRoot, acReadOnly);
  const auto table = root->GetHierarchyTable();
  // An empty column list is refused.
  EXPECT_EQ(Catch([&] { table->SetColumns({}); }).message,
            "The Fields argument must contain a valid array of integers!");
  recorder->results["IMAPITable::QueryRows"] = mapi::MAPI_E_TIMEOUT;
  // A QueryRows failure raises EMAPI_TIMEOUT and leaves the table at EOF.
  const Raised raised = Catch([&] { table->First(); });
  EXPECT_EQ(*raised.type, typeid(EMAPI_TIMEOUT));
  EXPECT_EQ(raised.message, GeneralError("TViDuroTableImpl", "QueryRows", mapi::MAPI_E_TIMEOUT));
  EXPECT_TRUE(table->GetEOF());
  recorder->results["IMAPIFolder::GetHierarchyTable"] = mapi::MAPI_E_NO_SUPPORT;
  // A GetHierarchyTable failure is named after TViDuroFolder.
  EXPECT_EQ(Catch([&] { root->GetHierarchyTable(); }).message,
            GeneralError("TViDuroFolder", "GetHierarchyTable", mapi::MAPI_E_NO_SUPPORT));

  // A table object that never got a MAPI table.
  TViDuroTableImpl unopened(session->Impl(), nullptr, nullptr);
  EXPECT_EQ(Catch([&] { unopened.First(); }).message,
            "TViDuroTableImpl.First failed. You mist first open the table!");
}

}  // namespace
}  // namespace qlx::outlook::testing
