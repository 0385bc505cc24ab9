// The form manager: where a message window opens, and showing a message in the mail client's
// window with a message site, against the recording provider's scripted form.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands_shown_message.h"
#include "outlook/layer/errors.h"
#include "outlook/layer/form_manager.h"
#include "outlook/layer/mapi_library.h"
#include "outlook/layer/prop_item.h"
#include "platform/registry_error.h"

namespace qlx::outlook::testing {
namespace {

// Tests where message windows open and how the form manager shows a message. ReadFormRect gets two
// registry texts in .reg format built from kHeader, kOutlookKey, kOffice11, Frame and UserKey. The
// mail client's machine key names a settings path, and a per-class subkey under it holds a binary
// frame; its left, top, right and bottom become a left, top, width and height. The ShowFormTest
// cases drive ShowForm against the recording provider's scripted form and check call order, site
// statuses, error texts, and that no message site outlives a window.
const std::string kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";
const std::string kOutlookKey =
    "[HKEY_LOCAL_MACHINE\\Software\\Clients\\Mail\\Microsoft Outlook]\r\n";
const std::string kOffice11 =
    "\"MSIApplicationLCID\"=" + RegMultiString({"Microsoft\\Office\\11.0\\Outlook", "1033"}) +
    "\r\n";

// A "frame" value of `size` bytes holding the rectangle at bytes 32 to 47.
std::string Frame(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                  std::size_t size = 80) {
  // Filler bytes fill everything except the rectangle, so only bytes 32 to 47 can carry the values
  // read.
  std::vector<std::uint8_t> bytes(size, 0x55);
  const std::int32_t values[] = {left, top, right, bottom};
  // Each int32 is written little-endian, four bytes per value, and writing stops at size, so a
  // 40-byte frame holds only left and top. For example, left 10 gives 0a,00,00,00 at bytes 32 to
  // 35, and a negative value is written as its two's-complement bytes.
  for (std::size_t i = 0; i < 16 && 32 + i < size; ++i) {
    bytes[32 + i] =
        static_cast<std::uint8_t>(static_cast<std::uint32_t>(values[i / 4]) >> (8 * (i % 4)));
  }
  // A binary .reg value: lower-case hex byte pairs separated by commas.
  std::string text = "\"frame\"=hex:";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    static constexpr char kHex[] = "0123456789abcdef";
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0xF];
    if (i + 1 < bytes.size()) {
      text += ',';
    }
  }
  return text + "\r\n";
}

// subKey is appended to the per-user settings key, so an empty subKey names that key itself.
std::string UserKey(const std::string& subKey, const std::string& values) {
  return "[HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\11.0\\Outlook" + subKey + "]\r\n" +
         values + "\r\n";
}

// A read frame gives width and height: (10, 20, 610, 470) gives {10, 20, 600, 450}, and (-1200, 5,
// -200, 705) gives {-1200, 5, 1000, 700}. IPM.Note reads \Message, IPM.Contact \Contact,
// IPM.StickyNote \Note and IPM.Task \Task, while IPM.Schedule reads the key itself. A frame of 48
// bytes or more is read; one cut before byte 48 gives the defaults.
TEST(ReadFormRect, OutlooksStoredFrameOrTheDefaults) {
  struct Case {
    const char* name;
    std::string machine;
    std::string user;
    std::string messageClass;
    TFormRect expected;
  };
  const TFormRect defaults{100, 100, 400, 400};
  const std::string frame = Frame(10, 20, 610, 470);
  const std::vector<Case> cases = {
      {"no Outlook", "", UserKey("\\Message", frame), "IPM.Note", defaults},
      {"an empty settings path",
       kOutlookKey + "\"MSIApplicationLCID\"=" + RegMultiString({""}) + "\r\n",
       UserKey("\\Message", frame), "IPM.Note", defaults},
      {"no position stored", kOutlookKey + kOffice11, "", "IPM.Note", defaults},
      {"a note's window",
       kOutlookKey + kOffice11,
       UserKey("\\Message", frame),
       "IPM.Note",
       {10, 20, 600, 450}},
      {"another kind's window", kOutlookKey + kOffice11, UserKey("\\Message", frame), "IPM.Contact",
       defaults},
      {"a contact's window",
       kOutlookKey + kOffice11,
       UserKey("\\Contact", frame),
       "IPM.Contact",
       {10, 20, 600, 450}},
      {"a sticky note's window",
       kOutlookKey + kOffice11,
       UserKey("\\Note", frame),
       "IPM.StickyNote",
       {10, 20, 600, 450}},
      {"a class without a window of its own",
       kOutlookKey + kOffice11,
       UserKey("", frame),
       "IPM.Schedule",
       {10, 20, 600, 450}},
      {"left of the primary screen",
       kOutlookKey + kOffice11,
       UserKey("\\Task", Frame(-1200, 5, -200, 705)),
       "IPM.Task",
       {-1200, 5, 1000, 700}},
      {"only the rectangle",
       kOutlookKey + kOffice11,
       UserKey("\\Message", Frame(1, 2, 3, 4, 48)),
       "IPM.Note",
       {1, 2, 2, 2}},
      {"longer than Outlook writes",
       kOutlookKey + kOffice11,
       UserKey("\\Message", Frame(1, 2, 3, 4, 120)),
       "IPM.Note",
       {1, 2, 2, 2}},
      // A frame that ends before the rectangle holds no position.
      {"cut short", kOutlookKey + kOffice11, UserKey("\\Message", Frame(1, 2, 3, 4, 40)),
       "IPM.Note", defaults},
      {"a text instead of bytes", kOutlookKey + kOffice11,
       UserKey("\\Message", "\"frame\"=\"10,20,610,470\""), "IPM.Note", defaults},
  };
  for (const Case& c : cases) {
    const platform::Registry registry(kHeader + c.machine, kHeader + c.user);
    EXPECT_EQ(ReadFormRect(registry, c.messageClass, defaults), c.expected) << c.name;
  }
}

// Once the mail client's machine key exists, a missing settings value or one that is not a
// multi-string throws ERegistryException with these texts instead of giving the defaults.
TEST(ReadFormRect, AnOutlookKeyWithoutItsSettingsPathIsAnError) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {kOutlookKey, "Failed to read the registry value!"},
      {kOutlookKey + "\"MSIApplicationLCID\"=\"Microsoft\\\\Office\\\\11.0\\\\Outlook\"\r\n",
       "The provided registry key is not a multivalued string!"},
  };
  for (const auto& [machine, message] : cases) {
    const platform::Registry registry(kHeader + machine, kHeader);
    try {
      ReadFormRect(registry, "IPM.Note", {100, 100, 400, 400});
      ADD_FAILURE() << "no error for " << message;
    } catch (const platform::ERegistryException& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
}

TEST_F(ShowFormTest, LoadsTheFormWithTheSiteAndOpensIt) {
  EXPECT_EQ(Show({Step(FormCall::GetSiteStatus), Step(FormCall::GetViewStatus),
                  Step(FormCall::OnShutdown)}),
            sfShown);
  const int load = Position(
      "IMAPIFormMgr::LoadForm(0,0x00000008,'IPM.Note',0x00000000,0x00000009,folder<F3>,object,"
      "message<4D0001>,null,IID_IMAPIForm)");
  const int persist = Position("IMAPIForm::QueryInterface(IID_IPersistMessage");
  const int advise = Position("IMAPIForm::Advise(object)");
  const int loaded =
      Position("IPersistMessage::Load(object,message<4D0001>,0x00000000,0x00000009)");
  // DoVerb receives right and bottom again, not width and height.
  const int verb = Position("IMAPIForm::DoVerb(0,object,0,{100,100,500,500})");
  // Position gives -1 for a call that was not recorded, so the first call is asserted present and
  // each later one must follow it.
  ASSERT_GE(load, 0);
  EXPECT_LT(load, persist);
  EXPECT_LT(persist, advise);
  EXPECT_LT(advise, loaded);
  EXPECT_LT(loaded, verb);
  // A new message in a folder: compose, submit, copy, delete, move and save.
  EXPECT_EQ(FormCalls(), (std::vector<std::string>{
                             "IMAPIMessageSite::GetSiteStatus() -> 0x00000000,0x006F0000",
                             "IMAPIViewContext::GetViewStatus() -> 0x00000000,0x00010008",
                             "IMAPIViewAdviseSink::OnShutdown() -> 0x00000000",
                         }));
  // After the scripted OnShutdown the form is unadvised, and no message site stays alive.
  EXPECT_NE(Position("IMAPIForm::Unadvise(1)"), -1);
  EXPECT_TRUE(LiveSites().empty());
}

// Calls are cleared after FormMgr() so that FormCalls() indexes only this ShowForm. The explicit
// modal status gives sfShownModal, and the given site status is reported as passed.
TEST_F(ShowFormTest, StatusesTheCallerGivesAndTheMessagesClassDecide) {
  recorder().formScript = {Step(FormCall::GetSiteStatus), Step(FormCall::GetViewStatus),
                           Step(FormCall::OnShutdown)};
  const std::shared_ptr<TViDuroFormMgr> formMgr = FormMgr();
  recorder().calls.clear();
  EXPECT_EQ(formMgr->ShowForm(Message(), {0, 0, 10, 10}, mapi::VCSTATUS_MODAL, 0x00010000),
            sfShownModal);
  EXPECT_EQ(FormCalls()[0], "IMAPIMessageSite::GetSiteStatus() -> 0x00000000,0x00010000");
  EXPECT_EQ(FormCalls()[1], "IMAPIViewContext::GetViewStatus() -> 0x00000000,0x00000004");

  // Tasks and appointments are not sent.
  for (const char* messageClass : {"IPM.Task", "IPM.Appointment"}) {
    m_provider.message()
        .PropByName(mapi::PR_MESSAGE_CLASS)
        ->SetAsString(std::u16string(messageClass, messageClass + std::strlen(messageClass)));
    recorder().calls.clear();
    formMgr->ShowForm(Message(), {0, 0, 10, 10});
    EXPECT_EQ(FormCalls()[0], "IMAPIMessageSite::GetSiteStatus() -> 0x00000000,0x00670000")
        << messageClass;
  }
}

// Recipients added without resolving reach the record with no address book call, so they carry no
// PR_ENTRYID.
TEST_F(ShowFormTest, WritesPendingRecipientsWithoutResolving) {
  recorder().formScript = {Step(FormCall::OnShutdown)};
  m_provider.message().AddRecipients(u"Ann <ann@example.org>", mapi::MAPI_TO, false);
  FormMgr()->ShowForm(Message(), {100, 100, 400, 400});
  EXPECT_TRUE(recorder().CallsOf("IAddrBook::").empty());
  ASSERT_EQ(m_provider.record().recipients.size(), 1u);
  EXPECT_EQ(mapi::FindProp(m_provider.record().recipients.front(), mapi::PR_ENTRYID), nullptr);
}

// Each case makes one call return one result, and results are cleared first so earlier failures
// don't carry over. Failures throw EViDuroException with the injected code, while a user cancel
// throws nothing and yields sfCancelled. Only the last case sets lastErrorText, which then appears
// in the message.
TEST_F(ShowFormTest, FailuresOfTheFormAndACancelledWindow) {
  struct Case {
    const char* call;
    mapi::HRESULT result;
    std::string error;  // empty: cancelled without an error
  };
  const std::vector<Case> cases = {
      {"IMAPIFormMgr::LoadForm", mapi::MAPI_E_NOT_FOUND,
       "TViDuroFormMgr.NewMessage has raised the following exception:\r\nThe requested object "
       "does not exist. (-2147221233)"},
      {"IPersistMessage::Load", mapi::MAPI_E_CALL_FAILED,
       "TViDuroFormMgr.NewMessage has raised the following exception:\r\nMAPI_E_CALL_FAILED "
       "(-2147467259)"},
      {"IMAPIForm::DoVerb", mapi::MAPI_E_CALL_FAILED,
       "TViDuroMessageSite.DoVerb has raised the following exception:\r\nMAPI_E_CALL_FAILED "
       "(-2147467259)"},
      {"IMAPIForm::DoVerb", mapi::MAPI_E_USER_CANCEL, ""},
      // The form says why: its words replace the general text, the code follows.
      {"IMAPIForm::DoVerb", mapi::MAPI_E_CALL_FAILED,
       "TViDuroMessageSite.DoVerb failed!\r\nxdg-email failed (exit status 3): no mail "
       "program\r\n[MAPI_E_CALL_FAILED -2147467259]"},
  };
  const std::shared_ptr<TViDuroFormMgr> formMgr = FormMgr();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    recorder().results.clear();
    recorder().results[c.call] = c.result;
    recorder().lastErrorText =
        i + 1 == cases.size() ? "xdg-email failed (exit status 3): no mail program" : "";
    std::string error;
    TShowFormResult result = sfShown;
    try {
      result = formMgr->ShowForm(Message(), {100, 100, 400, 400});
    } catch (const EViDuroException& failure) {
      error = failure.what();
      EXPECT_EQ(failure.ErrorCode(), c.result);
    }
    EXPECT_EQ(error, c.error) << c.call;
    if (c.error.empty()) {
      EXPECT_EQ(result, sfCancelled);
    }
    // No window is left holding a site.
    EXPECT_TRUE(LiveSites().empty()) << c.call;
  }
}

TEST_F(ShowFormTest, TheFormRectOfTheSessionsRegistry) {
  // The provider's machine file has Outlook's key without a settings path.
  EXPECT_THROW(FormMgr()->GetFormRect("IPM.Note", 100, 100, 400, 400),
               platform::ERegistryException);
}

class ShowFormWithFrameTest : public ShowFormTest {
 protected:
  ShowFormWithFrameTest() : ShowFormTest(WithOutlookFrame()) {}

  // Gives the provider's registry a settings path and a \Message frame of (30, 40, 830, 640).
  static ProviderSetup WithOutlookFrame() {
    ProviderSetup setup;
    setup.outlookValues = kOffice11;
    setup.userKeys = UserKey("\\Message", Frame(30, 40, 830, 640));
    return setup;
  }
};

// GetFormRect turns the stored frame into width and height, and ShowForm turns them back into
// right and bottom for DoVerb, reproducing the stored frame.
TEST_F(ShowFormWithFrameTest, OpensWhereOutlookLastHadItsWindow) {
  recorder().formScript = {Step(FormCall::OnShutdown)};
  const std::shared_ptr<TViDuroFormMgr> formMgr = FormMgr();
  const TFormRect rect = formMgr->GetFormRect("IPM.Note", 100, 100, 400, 400);
  EXPECT_EQ(rect, (TFormRect{30, 40, 800, 600}));
  formMgr->ShowForm(Message(), rect);
  EXPECT_EQ(recorder().CallsOf("IMAPIForm::DoVerb(").at(0),
            "IMAPIForm::DoVerb(0,object,0,{30,40,830,640})");
}

// The machine registry names MAPI and a DLL beside the provider, and the session logs on;
// GetFormMgr must then throw EMAPI_NOT_SUPPORTED with this text instead of returning a form
// manager.
TEST(GetFormMgr, NeedsAnActiveExtendedSession) {
  qlx::testing::TempDir dir;
  qlx::testing::WriteFile(
      dir.Path() / "machine.reg",
      kHeader +
          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows Messaging Subsystem]\r\n"
          "\"MAPI\"=\"1\"\r\n\r\n" +
          kOutlookKey + "\"DLLPathEx\"=\"" +
          (FullProvider().parent_path() / "OUTLMAPI.DLL").string() + "\"\r\n");
  MapiLibrary library;
  TViDuroSession session({dir.Path() / "machine.reg", dir.Path() / "user.reg"}, library);
  session.Logon();
  try {
    session.GetFormMgr();
    ADD_FAILURE() << "a form manager on Simple MAPI";
  } catch (const EMAPI_NOT_SUPPORTED& error) {
    EXPECT_EQ(std::string(error.what()),
              "TViDuroSessionImpl.GetFormMgr is not supported by Simple MAPI!");
  }
  session.Logoff();
}

}  // namespace
}  // namespace qlx::outlook::testing
