// A message's recipients: how a text becomes rows, how the rows are resolved and written when
// the message is saved, and the save's flags and error texts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "commands_shown_message.h"
#include "outlook/layer/errors.h"
#include "outlook/layer/message.h"
#include "outlook/mapi/flags.h"
#include "platform/codepage.h"

namespace qlx::outlook::testing {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Tests IViDuroMessage's recipients against the recording provider. AddRecipients splits a text at
// semicolons into rows with display name, address type and address, leaving them unresolved.
// SaveChanges opens the address book, resolves the rows, writes them with ModifyRecipients and
// only then saves. The recorder's results map makes a call fail every time, while its queued map
// fails only the next call; these drive the retry and failure cases. Each failure is checked for
// its exception class, text and HRESULT.
std::optional<std::string> TextOf(const mapi::PropRow& row, mapi::PropTag tag) {
  const mapi::PropValue* value = mapi::FindProp(row, tag);
  // get_if yields null for a property of another type, so such a property reads as nullopt, just
  // like a missing one.
  const auto* text = value != nullptr ? std::get_if<std::string>(&value->data) : nullptr;
  return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

// One AddRecipients case: the text, the resolve flag, and the single row's expected display name,
// address type and address, where nullopt means PR_EMAIL_ADDRESS must be absent.
struct RowCase {
  std::u16string text;
  bool resolve;
  std::string displayName;
  std::string addressType;
  std::optional<std::string> address;
};

TEST(AddRecipients, OneTextBecomesOneRow) {
  const std::vector<RowCase> cases = {
      // Name and address in brackets: the whole text is the name unless resolving.
      {u"Jane Roe <jane@example.org>", false, "Jane Roe <jane@example.org>", "SMTP",
       "jane@example.org"},
      {u"Jane Roe <jane@example.org>", true, "Jane Roe", "SMTP", "jane@example.org"},
      {u"<jane@example.org>", true, "<jane@example.org>", "SMTP", "jane@example.org"},
      {u"Jane Roe (jane@example.org)", true, "Jane Roe", "SMTP", "jane@example.org"},
      {u"Jane Roe [jane@example.org]", true, "Jane Roe", "SMTP", "jane@example.org"},
      // The first form that fits wins: "[...]" before "<...>".
      {u"Jane <x> [jane@example.org]", true, "Jane <x>", "SMTP", "jane@example.org"},
      // A type before a colon, upper-cased.
      {u"Fax [fax:+49 30 1234]", true, "Fax", "FAX", "+49 30 1234"},
      {u"Jane <smtp:jane@example.org>", false, "Jane <smtp:jane@example.org>", "SMTP",
       "jane@example.org"},
      // SMTP without "@" is no address; nor is a bracket that does not end the text.
      {u"Jane Roe (Sales)", true, "Jane Roe (Sales)", "SMTP", std::nullopt},
      {u"<jane@example.org> Jane", false, "<jane@example.org> Jane", "SMTP", std::nullopt},
      // A bare text is its own address when it looks like one.
      {u"jane@example.org", false, "jane@example.org", "SMTP", "jane@example.org"},
      {u"  jane@example.org  ", false, "jane@example.org", "SMTP", "jane@example.org"},
      {u"j.roe-1_x@mail.example.org", false, "j.roe-1_x@mail.example.org", "SMTP",
       "j.roe-1_x@mail.example.org"},
      {u"x@abc.de", false, "x@abc.de", "SMTP", "x@abc.de"},
      {u"x@abcd.e", false, "x@abcd.e", "SMTP", std::nullopt},
      {u"x@ab.c", false, "x@ab.c", "SMTP", std::nullopt},
      {u"@example.org", false, "@example.org", "SMTP", std::nullopt},
      // Texts are stored in the system code page (Windows-1252 here).
      {u"j\u00e4ne@example.org", false, "j\xe4ne@example.org", "SMTP", std::nullopt},
      {u"jane@example", false, "jane@example", "SMTP", std::nullopt},
      {u"Jane Roe", false, "Jane Roe", "SMTP", std::nullopt},
      // An Exchange path.
      {u"/o=Example/cn=Jane", false, "/o=Example/cn=Jane", "EX", std::nullopt},
  };
  // The stored display name therefore holds ä as the single byte \xe4; the code page is set back
  // to 0 after the loop.
  platform::SetSystemCodePage(1252);
  for (const RowCase& c : cases) {
    ProviderMessage provider;
    provider.message().AddRecipients(c.text, mapi::MAPI_CC, c.resolve);
    // A copy of the expected name labels each failure message.
    const std::string name(c.displayName);
    ASSERT_EQ(provider.message().Recipients().size(), 1u) << name;
    const mapi::PropRow& row = provider.message().Recipients().front();
    const mapi::PropValue* type = mapi::FindProp(row, mapi::PR_RECIPIENT_TYPE);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(std::get<std::int32_t>(type->data), 2) << name;
    EXPECT_EQ(TextOf(row, mapi::PR_DISPLAY_NAME), c.displayName) << name;
    EXPECT_EQ(TextOf(row, mapi::PR_ADDRTYPE), c.addressType) << name;
    EXPECT_EQ(TextOf(row, mapi::PR_EMAIL_ADDRESS), c.address) << name;
    EXPECT_EQ(mapi::FindProp(row, mapi::PR_ENTRYID), nullptr) << name;
  }
  platform::SetSystemCodePage(0);
}

// A final empty piece after the last semicolon is dropped and an empty text adds nothing, so the
// first block ends with two rows. An empty piece at the start or between semicolons, or a lone
// ";", throws.
TEST(AddRecipients, SplitsAtSemicolonsAndRefusesEmptyPieces) {
  {
    ProviderMessage provider;
    provider.message().AddRecipients(u"a@example.org; Bea <b@example.org> ; ", mapi::MAPI_TO,
                                     false);
    provider.message().AddRecipients(u"", mapi::MAPI_TO, false);
    ASSERT_EQ(provider.message().Recipients().size(), 2u);
    // Bea's row gets the bracketed address even without resolving.
    EXPECT_EQ(TextOf(provider.message().Recipients()[1], mapi::PR_EMAIL_ADDRESS), "b@example.org");
  }
  for (const std::u16string text : {u"a@example.org;;b@example.org", u" ;a@example.org", u";"}) {
    ProviderMessage provider;
    EXPECT_THAT([&] { provider.message().AddRecipients(text, mapi::MAPI_TO, false); },
                ThrowsMessage<EViDuroException>(StrEq("You can not add an empty recipient!")));
  }
}

// SaveChanges passes 1, 2 and 4 through and turns 0, 3 and 8 into 0x00000008. With no recipients,
// SaveChanges is the only IMessage call.
TEST(SaveChanges, MapsItsFlagsAndWritesNoRecipientsWhenThereAreNone) {
  const std::vector<std::pair<int, std::string>> cases = {{1, "0x00000001"}, {2, "0x00000002"},
                                                          {4, "0x00000004"}, {0, "0x00000008"},
                                                          {3, "0x00000008"}, {8, "0x00000008"}};
  for (const auto& [flags, expected] : cases) {
    ProviderMessage provider;
    provider.message().SaveChanges(flags);
    EXPECT_EQ(provider.recorder().CallsOf("IMessage::"),
              std::vector<std::string>{"IMessage::SaveChanges(" + expected + ")"})
        << flags;
  }
}

// The first text splits into two rows, giving three in all. The save opens the address book,
// resolves names, writes the rows with ModifyRecipients flags 0, and only then saves.
TEST(SaveChanges, ResolvesTheRecipientsThenReplacesThemAndSaves) {
  ProviderMessage provider;
  IViDuroMessage& message = provider.message();
  message.AddRecipients(u"Ann <ann@example.org>;bob@example.org", mapi::MAPI_TO, false);
  message.AddRecipients(u"Cy Doe <cy@example.org>", mapi::MAPI_CC, false);
  message.SaveChanges(1);

  // Copied so the indexes found below refer to a fixed list of calls.
  const std::vector<std::string> calls = provider.recorder().calls;
  auto position = [&provider](std::string_view prefix) {
    return CallPosition(provider.recorder(), prefix);
  };
  const int book = position("IMAPISession::OpenAddressBook(");
  const int resolve = position("IAddrBook::ResolveName(");
  const int modify = position("IMessage::ModifyRecipients(0x00000000,");
  const int save = position("IMessage::SaveChanges(0x00000001)");
  ASSERT_GE(book, 0);
  EXPECT_LT(book, resolve);
  EXPECT_LT(resolve, modify);
  EXPECT_LT(modify, save);
  // A dialog may ask the user, titled with the application's title.
  EXPECT_NE(calls[resolve].find(",0x00000008,u'Quorlex Inkvault Light Reader',"), std::string::npos)
      << calls[resolve];

  const mapi::AdrList& rows = provider.record().recipients;
  ASSERT_EQ(rows.size(), 3u);
  // The recording address book's entry id for Ann is "ab:" followed by her address.
  EXPECT_EQ(std::get<mapi::Binary>(mapi::FindProp(rows[0], mapi::PR_ENTRYID)->data),
            (mapi::Binary{'a', 'b', ':', 'a', 'n', 'n', '@', 'e', 'x', 'a', 'm', 'p', 'l', 'e', '.',
                          'o', 'r', 'g'}));
  for (const mapi::PropRow& row : rows) {
    // A plain-text body: the recipients get no rich text either.
    const mapi::PropValue* rich = mapi::FindProp(row, mapi::PR_SEND_RICH_INFO);
    ASSERT_NE(rich, nullptr);
    EXPECT_FALSE(std::get<bool>(rich->data));
  }

  // Saving again writes the resolved rows without asking the address book again.
  provider.recorder().calls.clear();
  message.SaveChanges(2);
  EXPECT_TRUE(provider.recorder().CallsOf("IAddrBook::").empty());
  EXPECT_EQ(provider.recorder().CallsOf("IMessage::ModifyRecipients(").size(), 1u);
}

// With a Unicode session the first ResolveName carries its flags with the high bit set.
// MAPI_E_BAD_CHARWIDTH is queued for that one call, so the retry without the bit succeeds and the
// save writes the single row.
TEST(SaveChanges, ResolvesWithTheSessionsWidthAndRetriesTheOther) {
  ProviderSetup setup;
  setup.useUnicode = true;
  ProviderMessage provider(setup);
  provider.recorder().queued["IAddrBook::ResolveName"] = {mapi::MAPI_E_BAD_CHARWIDTH};
  provider.message().AddRecipients(u"ann@example.org", mapi::MAPI_TO, false);
  provider.message().SaveChanges(1);
  const std::vector<std::string> resolves = provider.recorder().CallsOf("IAddrBook::ResolveName(");
  ASSERT_EQ(resolves.size(), 2u);
  EXPECT_NE(resolves[0].find(",0x80000008,"), std::string::npos) << resolves[0];
  EXPECT_NE(resolves[1].find(",0x00000008,"), std::string::npos) << resolves[1];
  EXPECT_EQ(provider.record().recipients.size(), 1u);
}

// A failed resolve throws before any IMessage call. MAPI_E_USER_CANCEL throws EViDuroAbort, caught
// first here and marked silent. The other results throw EViDuroException, three with their own
// texts and the rest with the general one, each carrying the injected code.
TEST(SaveChanges, ResolveFailuresStopTheSave) {
  struct Case {
    mapi::HRESULT result;
    std::string message;
    bool silent;
  };
  const std::vector<Case> cases = {
      {mapi::MAPI_E_NOT_FOUND,
       "TIpmNoteMessage.ResolveNames failed!\r\nAt least one recipient could not be "
       "resolved!\r\nUsually, this value is returned when SuppressDialogs is set, prohibiting "
       "the display of a dialog box.",
       false},
      {mapi::MAPI_E_USER_CANCEL,
       "TIpmNoteMessage.ResolveNames failed!\r\nA Dialog was shown, but it was cancelled!", true},
      {mapi::MAPI_E_AMBIGUOUS_RECIP,
       "TIpmNoteMessage.ResolveNames failed!\r\nAt least one recipient in the MapiRecipientList "
       "parameter matched more than one entry in the address book.\r\nUsually, this value is "
       "returned when SuppressDialogs is set, prohibiting the display of a dialog box.",
       false},
      {mapi::MAPI_E_CALL_FAILED,
       "TIpmNoteMessage.ResolveNames has raised the following exception:\r\nMAPI_E_CALL_FAILED "
       "(-2147467259)",
       false},
  };
  for (const Case& c : cases) {
    ProviderMessage provider;
    provider.recorder().results["IAddrBook::ResolveName"] = c.result;
    provider.message().AddRecipients(u"Nobody", mapi::MAPI_TO, false);
    bool silent = false;
    std::string text;
    try {
      provider.message().SaveChanges(1);
    } catch (const EViDuroAbort& error) {
      silent = true;
      text = error.what();
      EXPECT_EQ(error.ErrorCode(), c.result);
    } catch (const EViDuroException& error) {
      text = error.what();
      EXPECT_EQ(error.ErrorCode(), c.result);
    }
    EXPECT_EQ(text, c.message);
    EXPECT_EQ(silent, c.silent) << c.message;
    EXPECT_TRUE(provider.recorder().CallsOf("IMessage::").empty()) << "nothing saved";
  }
}

// When ModifyRecipients refuses the list once with E_INVALIDARG, the list is sent again without
// the 0x3A40000B column, and the row still holds the five basic properties.
TEST(SaveChanges, RetriesARefusedRecipientListWithTheBasicColumns) {
  ProviderMessage provider;
  provider.recorder().queued["IMessage::ModifyRecipients"] = {mapi::E_INVALIDARG};
  provider.message().AddRecipients(u"ann@example.org", mapi::MAPI_TO, false);
  provider.message().SaveChanges(1);
  const std::vector<std::string> modifies =
      provider.recorder().CallsOf("IMessage::ModifyRecipients(");
  ASSERT_EQ(modifies.size(), 2u);
  // The first attempt holds that column as false; the retry leaves it out.
  EXPECT_NE(modifies[0].find("0x3A40000B=false"), std::string::npos) << modifies[0];
  EXPECT_EQ(modifies[1].find("0x3A40000B"), std::string::npos) << modifies[1];
  ASSERT_EQ(provider.record().recipients.size(), 1u);
  const mapi::PropRow& row = provider.record().recipients.front();
  for (const mapi::PropTag tag : {mapi::PR_RECIPIENT_TYPE, mapi::PR_DISPLAY_NAME, mapi::PR_ADDRTYPE,
                                  mapi::PR_EMAIL_ADDRESS, mapi::PR_ENTRYID}) {
    EXPECT_NE(mapi::FindProp(row, tag), nullptr) << std::hex << tag;
  }

  // Set in results rather than queued, the refusal repeats, so the second attempt throws with the
  // general text after exactly two calls.
  ProviderMessage refused;
  refused.recorder().results["IMessage::ModifyRecipients"] = mapi::E_INVALIDARG;
  refused.message().AddRecipients(u"ann@example.org", mapi::MAPI_TO, false);
  EXPECT_THAT([&] { refused.message().SaveChanges(1); },
              ThrowsMessage<EViDuroException>(
                  StrEq("TIpmNoteMessage.ModifyRecipients has raised the following exception:\r\n"
                        "The caller passed an invalid parameter or flag. (-2147024809)")));
  EXPECT_EQ(refused.recorder().CallsOf("IMessage::ModifyRecipients(").size(), 2u);
}

// Four results have texts of their own, while others such as MAPI_E_NO_SUPPORT get the general
// "has raised" text. code stays empty unless SaveChanges throws, so a missing exception fails the
// last check.
TEST(SaveChanges, FailuresHaveTheirOwnTexts) {
  const std::vector<std::pair<mapi::HRESULT, std::string>> cases = {
      {mapi::MAPI_E_CORRUPT_DATA,
       "TIpmNoteMessage.SaveChanges failed!\r\nMessage store providers that use a client-server "
       "model for their implementation might\r\nreturn this error when a network connection is "
       "lost or the server is not running."},
      {mapi::MAPI_E_OBJECT_CHANGED,
       "TIpmNoteMessage.SaveChanges failed!\r\nThe object has changed since it was opened."},
      {mapi::MAPI_E_OBJECT_DELETED,
       "TIpmNoteMessage.SaveChanges failed!\r\nThe object has been deleted since it was "
       "opened."},
      {mapi::E_ACCESSDENIED,
       "TIpmNoteMessage.SaveChanges failed!\r\nSaveChanges cannot keep the object open for "
       "read-only access, if KEEP_OPEN_READONLY is set, or read/write access, if "
       "KEEP_OPEN_READWRITE is set. No changes are committed."},
      {mapi::MAPI_E_NO_SUPPORT,
       "TIpmNoteMessage.SaveChanges has raised the following exception:\r\nMAPI_E_NO_SUPPORT "
       "(-2147221246)"},
  };
  for (const auto& [result, text] : cases) {
    ProviderMessage provider;
    provider.recorder().results["IMessage::SaveChanges"] = result;
    std::optional<std::int32_t> code;
    try {
      provider.message().SaveChanges(1);
    } catch (const EViDuroException& error) {
      EXPECT_EQ(std::string(error.what()), text);
      code = error.ErrorCode();
    }
    EXPECT_EQ(code, result) << text;
  }
}

}  // namespace
}  // namespace qlx::outlook::testing
