// The session component: logon options reaching the provider, loading MAPI once, logoff and
// what it releases, Simple MAPI mode, and the not-active refusals.

#include <gtest/gtest.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <string>
#include <vector>

#include "layer_fixture.h"
#include "outlook/layer/form_manager.h"
#include "outlook/layer/attachment.h"
#include "outlook/layer/folder.h"
#include "outlook/layer/message.h"
#include "outlook/layer/msg_store.h"
#include "outlook/layer/prop_item.h"
#include "outlook/layer/table.h"
#include "outlook/mapi/flags.h"

namespace qlx::outlook::testing {
namespace {

using Calls = std::vector<std::string>;

// Adds nothing to LayerTest; the session, library, registry, recorder and helpers used below all
// come from there.
class SessionTest : public LayerTest {};

// One row of the logon table: setup changes the options of a fresh component, and logon is the
// only MAPILogonEx record expected.
struct LogonCase {
  std::string name;
  std::function<void(TViDuroLogonInfo&)> setup;
  std::string logon;  // the MAPILogonEx line
};

// Each case builds its own component on the fixture's library and filters the records to
// MAPILogonEx, so it does not matter whether an earlier case already loaded and initialized the
// library.
TEST_F(SessionTest, LogonOptionsReachMAPILogonEx) {
  const std::vector<LogonCase> cases = {
      {"main window", [](TViDuroLogonInfo&) {}, "MAPILogonEx(7,'','',0x00100063)"},
      {"profile and password trimmed",
       [](TViDuroLogonInfo& i) {
         // Spaces and tabs around the profile name and password are expected to be stripped, as
         // the record shows 'Outlook' and 'secret'.
         i.SetProfileName("  Outlook \t");
         i.SetPassword(" secret ");
       },
       "MAPILogonEx(7,'Outlook','secret',0x00100063)"},
      {"explicit profile", [](TViDuroLogonInfo& i) { i.SetProfileRequired(true); },
       "MAPILogonEx(7,'','',0x00100033)"},
      {"shared, forced download, no mail",
       [](TViDuroLogonInfo& i) {
         i.SetShared(true);
         i.SetForceDownload(true);
         i.SetNoMail(true);
       },
       "MAPILogonEx(7,'','',0x0010906B)"},
      // the password dialog turns the logon dialog off
      {"password dialog",
       [](TViDuroLogonInfo& i) {
         i.SetShowPasswordDialog(true);
         i.SetShowServiceDialog(true);
       },
       "MAPILogonEx(7,'','',0x00122062)"},
      {"logon dialog again",
       [](TViDuroLogonInfo& i) {
         // Asking for the logon dialog after the password dialog brings the flag word back to the
         // one of the default case.
         i.SetShowPasswordDialog(true);
         i.SetShowLogonDialog(true);
       },
       "MAPILogonEx(7,'','',0x00100063)"},
      // a service has no window: UI parameter 0, every dialog off, no mail
      {"NT service",
       [](TViDuroLogonInfo& i) {
         i.SetShared(true);
         i.SetShowServiceDialog(true);
         i.SetNtService(true);
       },
       "MAPILogonEx(0,'','',0x00118062)"},
      {"new session off, long time-out",
       [](TViDuroLogonInfo& i) {
         i.SetNewSession(false);
         i.SetShortTimeOut(false);
       },
       "MAPILogonEx(7,'','',0x00000061)"},
  };
  for (const LogonCase& c : cases) {
    SCOPED_TRACE(c.name);
    TViDuroSession component(registry.Paths(), library);
    // The callback supplies the window handle; components that set none, as in
    // DestroyingTheComponentLogsOff, show 0 in that first argument instead of 7.
    component.SetActiveWindowHandle([] { return kWindow; });
    c.setup(component.LogonInfo());
    // Cleared after setup and before logon, so records left by the previous case's logon and
    // logoff are not compared.
    recorder->calls.clear();
    component.Logon();
    // ASSERT ends the whole test on a failed logon, since the record check and logoff below would
    // mean nothing.
    ASSERT_TRUE(component.Active());
    EXPECT_EQ(recorder->CallsOf("MAPILogonEx"), Calls{c.logon});
    // Each case logs off so its session ends before the component is destroyed and the next case
    // logs on.
    component.Logoff();
  }
}

TEST_F(SessionTest, FirstLogonLoadsAndInitializesThenRegistersForNotifications) {
  session->Logon();
  EXPECT_TRUE(session->Active());
  EXPECT_TRUE(library.IsLoaded());
  EXPECT_EQ(library.Mode(), mlmExtended);
  // The exact full list: on a library not yet loaded, logon initializes MAPI, logs on, then
  // registers for session notifications, in that order.
  EXPECT_EQ(recorder->calls, (Calls{"MAPIInitialize(null)", "MAPILogonEx(7,'','',0x00100063)",
                                    "IMAPISession::Advise(null,0x80000000,object)"}));
  ASSERT_NE(session->Impl(), nullptr);
  EXPECT_TRUE(session->Impl()->Extended());
}

TEST_F(SessionTest, InitializeRecordFromTheOptions) {
  const std::vector<std::pair<std::function<void(TViDuroLogonInfo&)>, std::string>> cases = {
      {[](TViDuroLogonInfo&) {}, "MAPIInitialize(null)"},
      {[](TViDuroLogonInfo& i) { i.SetMultiThreadedNotifications(true); },
       "MAPIInitialize(0x00000000,0x00000001)"},
      {[](TViDuroLogonInfo& i) { i.SetNtService(true); }, "MAPIInitialize(0x00000000,0x00010000)"},
  };
  for (const auto& [setup, line] : cases) {
    // A private library per case: the library initializes only when first loaded, so on the
    // fixture's library only the first case would record MAPIInitialize.
    MapiLibrary own;
    TViDuroSession component(registry.Paths(), own);
    // MAPIInitialize gets null by default and a record with two values when multithreaded
    // notifications or NT service are set, each option giving its own second value.
    setup(component.LogonInfo());
    recorder->calls.clear();
    component.Logon();
    EXPECT_EQ(recorder->CallsOf("MAPIInitialize"), Calls{line});
  }
}

TEST_F(SessionTest, SecondLogonDoesNothingAndLogoffThenLogonKeepsTheLibrary) {
  session->Logon();
  recorder->calls.clear();
  // A logon while already active records nothing, and neither does setting Active to true.
  session->Logon();
  session->SetActive(true);
  EXPECT_TRUE(recorder->calls.empty());

  session->Logoff();
  // Logoff first removes the notification registration made at logon, then logs the session off;
  // the library stays loaded.
  EXPECT_EQ(recorder->calls,
            (Calls{"IMAPISession::Unadvise(1)", "IMAPISession::Logoff(7,0x00000000,0)"}));
  EXPECT_FALSE(session->Active());
  EXPECT_TRUE(library.IsLoaded());
  recorder->calls.clear();
  session->Logoff();  // not active: nothing
  EXPECT_TRUE(recorder->calls.empty());

  session->Logon();
  // A logon after logoff skips MAPIInitialize because the library is still loaded, and registers
  // for notifications again.
  EXPECT_EQ(recorder->calls, (Calls{"MAPILogonEx(7,'','',0x00100063)",
                                    "IMAPISession::Advise(null,0x80000000,object)"}));
  recorder->calls.clear();
  // Setting Active to false logs off the same way Logoff does, with the same record.
  session->SetActive(false);
  EXPECT_FALSE(session->Active());
  EXPECT_EQ(recorder->CallsOf("IMAPISession::Logoff"),
            Calls{"IMAPISession::Logoff(7,0x00000000,0)"});
}

// The logoff options change the Logoff flag word from 0x00000000 to 0x00000003, and failures from
// Unadvise and from the session's Logoff are not raised; the component still ends inactive.
TEST_F(SessionTest, LogoffOptionsAndIgnoredLogoffResult) {
  session->LogoffInfo().SetShared(true);
  session->LogoffInfo().SetShowLogoffDialog(true);
  LogonQuietly();
  recorder->results["IMAPISession::Logoff"] = mapi::MAPI_E_CALL_FAILED;
  recorder->results["IMAPISession::Unadvise"] = mapi::MAPI_E_NOT_FOUND;
  EXPECT_NO_THROW(session->Logoff());
  EXPECT_FALSE(session->Active());
  EXPECT_EQ(recorder->CallsOf("IMAPISession::Logoff"),
            Calls{"IMAPISession::Logoff(7,0x00000003,0)"});
}

TEST_F(SessionTest, CancelledProfileDialogIsSilentAndLeavesNothingBehind) {
  // Cancelling the profile dialog raises EMAPI_USER_CANCEL, derived from platform::EAbort,
  // carrying the general error text for TViDuroSessionImpl and Logon.
  recorder->results["MAPILogonEx"] = mapi::MAPI_E_USER_CANCEL;
  try {
    session->Logon();
    FAIL() << "no error";
  } catch (const platform::EAbort& abort) {
    EXPECT_EQ(typeid(abort), typeid(EMAPI_USER_CANCEL));
    EXPECT_EQ(std::string(abort.what()),
              GeneralError("TViDuroSessionImpl", "Logon", mapi::MAPI_E_USER_CANCEL));
    // The text holds the result code as a signed decimal in parentheses.
    EXPECT_NE(std::string(abort.what()).find("(-2147221229)"), std::string::npos);
  }
  EXPECT_FALSE(session->Active());
  // No wrapper object survives the failed logon.
  EXPECT_EQ(LiveObjects(), 0);
  // The library stays; the next logon only logs on.
  recorder->results.clear();
  recorder->calls.clear();
  session->Logon();
  // No MAPIInitialize record: the library initialized during the failed attempt is reused.
  EXPECT_EQ(recorder->CallsOf("MAPIInitialize"), Calls{});
  EXPECT_TRUE(session->Active());
}

TEST_F(SessionTest, FailedLogonRaisesTheGeneralError) {
  // A warning result fails the logon like an error; the raised code is the result itself, and each
  // iteration starts inactive because the one before failed.
  for (const mapi::HRESULT result : {mapi::MAPI_E_LOGON_FAILED, mapi::MAPI_W_ERRORS_RETURNED}) {
    recorder->results["MAPILogonEx"] = result;
    const Raised raised = Catch([&] { session->Logon(); });
    EXPECT_EQ(raised.message, GeneralError("TViDuroSessionImpl", "Logon", result));
    EXPECT_EQ(raised.code, result);
    EXPECT_FALSE(session->Active());
  }
  EXPECT_EQ(LiveObjects(), 0);
}

TEST_F(SessionTest, NotActiveRefusals) {
  // Before any logon each entry point refuses with a message naming the action and
  // TViDuroSessionImpl.
  EXPECT_EQ(Catch([&] { session->GetDefaultMsgStore(acReadOnly); }).message,
            "The action GetDefaultMsgStore can not be performed when TViDuroSessionImpl is not "
            "active!");
  EXPECT_EQ(Catch([&] { session->CreateMessage(u"", ftOutbox, "IPM.Note"); }).message,
            "The action CreateMessage can not be performed when TViDuroSessionImpl is not "
            "active!");
  EXPECT_EQ(Catch([&] { session->GetFormMgr(); }).message,
            "The action GetFormMgr can not be performed when TViDuroSessionImpl is not active!");
  session->Logon();
  const auto store = session->GetDefaultMsgStore(acReadWrite);
  session->Logoff();
  EXPECT_EQ(Catch([&] { session->GetDefaultMsgStore(acReadOnly); }).message,
            "The action GetDefaultMsgStore can not be performed when TViDuroSessionImpl is not "
            "active!");
  // An object of an earlier logon stays inactive after the next one.
  session->Logon();
  // The refusal comes from the store itself, as a plain EViDuroException naming TViDuroMsgStore
  // rather than the session.
  const Raised raised = Catch([&] { store->OpenFolderByType(ftInbox, acReadOnly); });
  EXPECT_EQ(*raised.type, typeid(EViDuroException));
  EXPECT_EQ(raised.message,
            "The action OpenFolderByType can not be performed when TViDuroMsgStore is not "
            "active!");
}

// One object of each kind the session hands out is taken, so logoff has to release a store,
// folder, table, message, attachment and form manager.
TEST_F(SessionTest, LogoffReleasesEveryObjectHandedOut) {
  LogonQuietly();
  const auto store = session->GetDefaultMsgStore(acReadWrite);
  const auto folder = store->OpenFolderByType(ftIPMRoot, acReadOnly);
  const auto table = folder->GetHierarchyTable();
  table->SetColumns({mapi::PR_ENTRYID});
  table->First();
  const auto message = session->CreateMessage(u"", ftOutbox, "IPM.Note");
  const auto attachment = message->CreateAttachment();
  const auto formMgr = session->GetFormMgr();
  // The form manager is opened through MAPIOpenFormMgr with the session as argument.
  EXPECT_EQ(recorder->CallsOf("MAPIOpenFormMgr"), Calls{"MAPIOpenFormMgr(session)"});
  // Checked above zero first, so the zero after logoff shows objects were released.
  EXPECT_GT(LiveObjects(), 0);

  session->Logoff();
  EXPECT_EQ(LiveObjects(), 0);
  // The test's shared pointers keep the wrappers in memory, so after logoff they can still be
  // asked whether they are alive.
  const std::vector<const TViDuroObject*> handedOut = {
      store.get(), folder.get(), table.get(), message.get(), attachment.get(), formMgr.get()};
  for (const TViDuroObject* object : handedOut) {
    EXPECT_FALSE(object->Alive()) << object->ClassName();
  }
  EXPECT_EQ(store->MapiStore(), nullptr);
  EXPECT_EQ(message->MapiMessage(), nullptr);
  // A released table reports end of file instead of a row.
  EXPECT_TRUE(table->GetEOF());
}

// Components on one library: a Shared component that logs on after the fixture's session goes
// inactive when that session logs off, while a component with its own session keeps running.
TEST_F(SessionTest, LogoffDeactivatesComponentsSharingTheSession) {
  TViDuroSession shared(registry.Paths(), library);
  shared.LogonInfo().SetShared(true);
  TViDuroSession separate(registry.Paths(), library);
  session->Logon();
  shared.Logon();
  separate.Logon();
  const auto store = shared.GetDefaultMsgStore(acReadOnly);
  recorder->calls.clear();

  session->Logoff();
  EXPECT_FALSE(session->Active());
  EXPECT_FALSE(shared.Active());
  EXPECT_TRUE(separate.Active());
  // Objects from the shared component die with the session it used.
  EXPECT_FALSE(store->Alive());
  // Only the component logging off talks to MAPI.
  EXPECT_EQ(recorder->CallsOf("IMAPISession::Logoff"),
            Calls{"IMAPISession::Logoff(7,0x00000000,0)"});
  // Logging off the separate component too leaves no object alive.
  separate.Logoff();
  EXPECT_EQ(LiveObjects(), 0);
}

// Allocations made while it lives are not reported as leaks.
class LeaksExpected {
 public:
  // Under AddressSanitizer, leak detection is paused from construction until destruction; in other
  // builds both members do nothing.
  LeaksExpected() {
#ifdef __SANITIZE_ADDRESS__
    __lsan_disable();
#endif
  }
  ~LeaksExpected() {
#ifdef __SANITIZE_ADDRESS__
    __lsan_enable();
#endif
  }
  // Not copyable, so each disable is matched by exactly one enable.
  LeaksExpected(const LeaksExpected&) = delete;
  LeaksExpected& operator=(const LeaksExpected&) = delete;
};

TEST_F(SessionTest, LogoffAfterTheLibraryWasUnloaded) {
  std::shared_ptr<TViDuroMsgStore> store;
  {
    // The provider's objects are abandoned, never released: their code is gone.
    LeaksExpected abandoned;
    session->Logon();
    store = session->GetDefaultMsgStore(acReadOnly);
  }
  // The library goes while the session is still active, so logoff can no longer reach MAPI.
  library.Unload();
  // Logoff raises, yet still marks the component inactive and detaches its store from the MAPI
  // object.
  const Raised raised = Catch([&] { session->Logoff(); });
  EXPECT_EQ(*raised.type, typeid(EViDuroException));
  EXPECT_EQ(raised.message,
            "TViDuroSessionImpl.DoLogOff failed, because MAPI is no longer initialized!!\r\nMake "
            "sure you log off, before you uninitialize MAPI!");
  EXPECT_FALSE(session->Active());
  EXPECT_FALSE(store->Alive());
  EXPECT_EQ(store->MapiStore(), nullptr);
}

TEST_F(SessionTest, DestroyingTheComponentLogsOff) {
  {
    // Leaving this scope destroys an active component, and its destructor logs off.
    TViDuroSession component(registry.Paths(), library);
    component.Logon();
    // The store is discarded here; the destructor's logoff still releases it, which the
    // LiveObjects check confirms.
    component.GetDefaultMsgStore(acReadOnly);
    recorder->calls.clear();
  }
  // This component sets no window callback, and its Logoff record shows 0 where the other tests'
  // records show 7.
  EXPECT_EQ(recorder->CallsOf("IMAPISession::Logoff"),
            Calls{"IMAPISession::Logoff(0,0x00000000,0)"});
  EXPECT_EQ(LiveObjects(), 0);
}

// CreateMessage trims the store name, reads a two-column table to find the store, opens it, then
// opens the folder the type selects in that store.
TEST_F(SessionTest, CreateMessageOpensTheStoreByName) {
  LogonQuietly();
  const auto message = session->CreateMessage(u"  Archive ", ftIPMRoot, "IPM.Note");
  // The message class IPM.Note yields a TIpmNoteMessage wrapper.
  EXPECT_EQ(message->ClassName(), std::string("TIpmNoteMessage"));
  EXPECT_EQ(message->Folder()->EntryId(), typical::kArchiveSubtree);
  EXPECT_EQ(message->Store()->EntryId(), typical::kArchiveStore);
  EXPECT_EQ(recorder->CallsOf("IMAPISession::OpenMsgStore"),
            Calls{"IMAPISession::OpenMsgStore(7,<A2>,IID_IMsgStore,0x00000004)"});
  EXPECT_EQ(recorder->CallsOf("IMAPITable::SetColumns"),
            Calls{"IMAPITable::SetColumns([0x0FFF0102,0x3001001E],0x00000000)"});
  EXPECT_EQ(recorder->CallsOf("IMsgStore::OpenEntry"),
            Calls{"IMsgStore::OpenEntry(<B1>,null,0x00000001)"});

  // A blank name is the default store.
  const auto outgoing = session->CreateMessage(u" ", ftOutbox, "IPM.Note");
  EXPECT_EQ(outgoing->Folder()->EntryId(), typical::kOutbox);

  // An unknown name raises EMAPI_NOT_FOUND, its message prefixed with
  // TViDuroMsgStore.OpenMsgStore.
  const Raised missing = Catch([&] { session->CreateMessage(u"Elsewhere", ftOutbox, "IPM.Note"); });
  EXPECT_EQ(*missing.type, typeid(EMAPI_NOT_FOUND));
  EXPECT_EQ(missing.message,
            "TViDuroMsgStore.OpenMsgStore failed!\r\nThe message store indicated by MsgStoreID "
            "does not exist.");
}

class SimpleSessionTest : public LayerTest {
 protected:
  // Runs before any test logs on, so the fixture's session goes through Simple MAPI.
  SimpleSessionTest() { registry.WriteOutlook(false); }
};

TEST_F(SimpleSessionTest, LogonAndLogoffThroughSimpleMapi) {
  session->LogonInfo().SetProfileName(" Mail ");
  session->Logon();
  EXPECT_EQ(library.Mode(), mlmSimple);
  EXPECT_FALSE(session->Impl()->Extended());
  // The handle MAPILogon returns is kept and passed to MAPILogoff as its first argument.
  EXPECT_EQ(session->Impl()->SimpleHandle(), 1u);
  // No MAPIInitialize, no notifications; the options' flags as they are.
  EXPECT_EQ(recorder->calls, Calls{"MAPILogon(7,'Mail','',0x00100063,0)"});
  recorder->calls.clear();
  session->Logoff();
  EXPECT_EQ(recorder->calls, Calls{"MAPILogoff(1,7,0x00000000,0)"});

  // Extended MAPI not asked for: Simple MAPI whatever the registry says.
  MapiLibrary own;
  // The registry now changes, yet the option set below keeps this component on Simple MAPI.
  registry.WriteOutlook(true);
  TViDuroSession component(registry.Paths(), own);
  component.LogonInfo().SetUseExtendedMapi(false);
  recorder->calls.clear();
  component.Logon();
  EXPECT_EQ(own.Mode(), mlmSimple);
  // This component has no window callback, and its record differs from the first in both the first
  // argument and the flags.
  EXPECT_EQ(recorder->calls, Calls{"MAPILogon(0,'','',0x00000003,0)"});
}

TEST_F(SimpleSessionTest, SimpleMapiResultsRaiseTheirErrors) {
  // Simple MAPI results are plain numbers: 3 from MAPILogon raises EMAPI_LOGON_FAILURE, and 2 from
  // MAPILogoff raises EMAPI_FAILURE.
  recorder->results["MAPILogon"] = 3;
  const Raised logon = Catch([&] { session->Logon(); });
  EXPECT_EQ(*logon.type, typeid(EMAPI_LOGON_FAILURE));
  EXPECT_EQ(logon.message, "Failed to logon.");
  EXPECT_FALSE(session->Active());

  // Result 0 lets this logon succeed.
  recorder->results["MAPILogon"] = 0;
  session->Logon();
  recorder->results["MAPILogoff"] = 2;
  const Raised logoff = Catch([&] { session->Logoff(); });
  EXPECT_EQ(*logoff.type, typeid(EMAPI_FAILURE));
  // A failed Simple MAPI logoff still leaves the component inactive.
  EXPECT_FALSE(session->Active());
}

TEST_F(SimpleSessionTest, OneDefaultStoreAndThreeFolders) {
  LogonQuietly();
  const auto store = session->GetDefaultMsgStore(acReadWrite);
  // The Simple MAPI store is built locally: getting it records no call.
  EXPECT_TRUE(recorder->calls.empty());
  EXPECT_EQ(store->DisplayName(), u"Default Message Store");
  // Its entry id is the seven bytes of the word default, and PR_ENTRYID reads back the same bytes.
  EXPECT_EQ(store->EntryId(), (mapi::EntryId{'d', 'e', 'f', 'a', 'u', 'l', 't'}));
  EXPECT_EQ(std::get<mapi::Binary>(store->PropByName(mapi::PR_ENTRYID)->GetValue()),
            store->EntryId());
  for (const int type : {ftInbox, ftOutbox, ftIPMRoot}) {
    EXPECT_NE(store->OpenFolderByType(type, acReadWrite), nullptr) << type;
  }
  for (const int type : {ftDeleted, ftSentItems, ftContacts, ftDrafts}) {
    const Raised raised = Catch([&] { store->OpenFolderByType(type, acReadWrite); });
    // Every other known folder type raises EMAPI_NOT_SUPPORTED with code 26.
    EXPECT_EQ(*raised.type, typeid(EMAPI_NOT_SUPPORTED)) << type;
    EXPECT_EQ(raised.message,
              "When using Simple MAPI, you can only open the Inbox, Outbox or IPMRoot.");
    EXPECT_EQ(raised.code, 26);
  }
  // A type outside the known ones gets its own message.
  EXPECT_EQ(Catch([&] { store->OpenFolderByType(3, acReadWrite); }).message,
            "You have specified an invalid FolderType");
  // Everything past the folder needs Extended MAPI.
  const Raised create = Catch([&] { session->CreateMessage(u"", ftOutbox, "IPM.Note"); });
  EXPECT_EQ(*create.type, typeid(EMAPI_NOT_SUPPORTED));
  EXPECT_EQ(create.message, "TViDuroFolder.CreateMessage is not supported by Simple MAPI!");
  EXPECT_EQ(Catch([&] { store->OpenFolder({0xF2}, acReadOnly); }).message,
            "TViDuroMsgStore.OpenFolder is not supported by Simple MAPI!");
  const Raised forms = Catch([&] { session->GetFormMgr(); });
  EXPECT_EQ(*forms.type, typeid(EMAPI_NOT_SUPPORTED));
  EXPECT_EQ(forms.message, "TViDuroSessionImpl.GetFormMgr is not supported by Simple MAPI!");
  EXPECT_EQ(forms.code, 26);
  // None of these refusals reaches MAPI.
  EXPECT_TRUE(recorder->calls.empty());
}

}  // namespace
}  // namespace qlx::outlook::testing
