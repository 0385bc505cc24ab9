// Property items: each setter builds the value from the tag's type and writes it at once;
// 8-bit texts in the owner's Internet code page or the system's; date-times as UTC instants.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>
#include <vector>

#include "layer_fixture.h"
#include "outlook/layer/file_time.h"
#include "outlook/layer/folder.h"
#include "outlook/layer/message.h"
#include "outlook/layer/msg_store.h"
#include "outlook/layer/prop_item.h"
#include "outlook/mapi/flags.h"
#include "platform/codepage.h"

namespace qlx::outlook::testing {
namespace {

using Calls = std::vector<std::string>;

// Sets the process's time zone for one test.
class ZoneScope {
 public:
  // Saves TZ if it was set, installs the zone, and calls tzset so that local-time conversions in
  // the test use it. The destructor restores the old value, or unsets TZ.
  explicit ZoneScope(const char* zone) {
    if (const char* old = getenv("TZ")) {
      m_old = old;
    }
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    if (m_old) {
      setenv("TZ", m_old->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  // Empty when TZ was unset before the scope began.
  std::optional<std::string> m_old;
};

// Sets the system code page for one test.
class CodePageScope {
 public:
  // The destructor passes 0, which the tests below treat as having no code page set.
  explicit CodePageScope(int codePage) { platform::SetSystemCodePage(codePage); }
  ~CodePageScope() { platform::SetSystemCodePage(0); }
  CodePageScope(const CodePageScope&) = delete;
  CodePageScope& operator=(const CodePageScope&) = delete;
};

// Builds a wall-clock reading with no zone attached: the date's day count plus the given hour and
// milliseconds, with minutes and seconds at zero.
mime::DateTime Local(int year, int month, int day, int hour, int millisecond = 0) {
  return mime::DateTime(mime::DateTime::FromDate(year, month, day).Days() +
                        mime::DateTime::TimeOfDay(hour, 0, 0, millisecond));
}

// Each test gets a fresh IPM.Note in the Outbox and a cleared call list, so recorded calls start
// with the first property access.
class PropsTest : public LayerTest {
 protected:
  PropsTest() {
    LogonQuietly();
    message = session->CreateMessage(u"", ftOutbox, "IPM.Note");
    recorder->calls.clear();
  }

  // What the world holds for the message now.
  const mapi::PropValue* Stored(mapi::PropTag tag) const {
    return mapi::FindProp(recorder->world.messages.back().props, tag);
  }
  template <typename T>
  T StoredAs(mapi::PropTag tag) const {
    const mapi::PropValue* value = Stored(tag);
    // A missing value or a different variant kind records a failure and returns T() so the test
    // can go on.
    if (value == nullptr || !std::holds_alternative<T>(value->data)) {
      ADD_FAILURE() << "no value of the kind for " << std::hex << tag;
      return T();
    }
    return std::get<T>(value->data);
  }

  std::shared_ptr<IViDuroMessage> message;
};

// Ticks are 100 ns units. Worked winter 14:00 readings: Central Europe gives 36,000,000,000 ticks
// (one hour) fewer than UTC0, and US East gives 180,000,000,000 (five hours) more. 250 ms adds
// 2,500,000 ticks. In summer the offsets are two and four hours.
TEST(LocalToFileTime, UtcInstantOfTheLocalReadingWithTheOffsetOfItsDate) {
  struct Case {
    const char* zone;
    mime::DateTime local;
    std::uint64_t ticks;
  };
  const std::vector<Case> cases = {
      {"UTC0", Local(2026, 1, 15, 14), 134129592000000000},
      {"UTC0", Local(2026, 1, 15, 14, 250), 134129592002500000},
      // Central Europe: +1 in winter, +2 in summer
      {"CET-1CEST,M3.5.0,M10.5.0/3", Local(2026, 1, 15, 14), 134129556000000000},
      {"CET-1CEST,M3.5.0,M10.5.0/3", Local(2026, 7, 15, 14), 134285904000000000},
      // US East: -5 in winter, -4 in summer
      {"EST5EDT,M3.2.0,M11.1.0", Local(2026, 1, 15, 14), 134129772000000000},
      {"EST5EDT,M3.2.0,M11.1.0", Local(2026, 7, 15, 14), 134286120000000000},
      {"UTC0", Local(1601, 1, 1, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.local.ToIsoString());
    // The zone is scoped to one iteration and restored before the next case.
    ZoneScope zone(c.zone);
    const std::optional<mapi::FileTime> utc = LocalToFileTime(c.local);
    ASSERT_TRUE(utc);
    EXPECT_EQ(utc->ticks, c.ticks);
  }
  ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
  // Midnight of 1 January 1601 in Berlin lies before FILETIME's epoch.
  EXPECT_FALSE(LocalToFileTime(Local(1601, 1, 1, 0)));
  EXPECT_FALSE(LocalToFileTime(mime::DateTime(-1e12)));
}

TEST_F(PropsTest, DateTimeIsWrittenAsTheUtcInstant) {
  for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
    ZoneScope scope(zone);
    message->PropByName(mapi::PR_CLIENT_SUBMIT_TIME)->SetAsDateTime(Local(2026, 7, 15, 14));
    const std::uint64_t expected =
        std::string(zone) == "UTC0" ? 134285976000000000u : 134285904000000000u;
    EXPECT_EQ(StoredAs<mapi::FileTime>(mapi::PR_CLIENT_SUBMIT_TIME).ticks, expected) << zone;
  }
  // The recorded value is the UTC instant, so 14:00 in the Central European summer shows as 12:00.
  EXPECT_EQ(recorder->calls.back(), "IMessage::SetProps({0x00390040=2026-07-15 12:00:00.000})");
  ZoneScope scope("UTC0");
  const Raised early = Catch(
      [&] { message->PropByName(mapi::PR_CREATION_TIME)->SetAsDateTime(mime::DateTime(-200000)); });
  EXPECT_EQ(*early.type, typeid(EViDuroException));
  EXPECT_EQ(Stored(mapi::PR_CREATION_TIME), nullptr);
}

TEST_F(PropsTest, EightBitTextInTheInternetCodePageOrTheSystemOne) {
  CodePageScope system(1252);
  const auto subject = message->PropByName(mapi::PR_SUBJECT);
  // PR_SUBJECT is an 8-bit text, stored as std::string. Under 1252 each of these characters
  // becomes one byte.
  subject->SetAsString(u"Gr\u00FC\u00DFe \u20AC");
  EXPECT_EQ(StoredAs<std::string>(mapi::PR_SUBJECT),
            "Gr\xFC\xDF"
            "e \x80");
  // The setter reads a property of the message before it writes, which is how the code page is
  // chosen.
  EXPECT_EQ(recorder->calls.front(), "IMessage::GetProps([0x3FDE0003],0x00000000)");

  // Once the message names 1251, that code page is used instead of the system's: six letters
  // become six bytes.
  message->PropByName(mapi::PR_INTERNET_CPID)->SetAsInteger(1251);
  subject->SetAsString(u"\u041F\u0440\u0438\u0432\u0435\u0442");
  EXPECT_EQ(StoredAs<std::string>(mapi::PR_SUBJECT), "\xCF\xF0\xE8\xE2\xE5\xF2");

  // 65001 encodes as UTF-8: é takes two bytes and € takes three.
  message->PropByName(mapi::PR_INTERNET_CPID)->SetAsInteger(65001);
  subject->SetAsString(u"\u00E9\u20AC");
  EXPECT_EQ(StoredAs<std::string>(mapi::PR_SUBJECT), "\xC3\xA9\xE2\x82\xAC");

  // 0 is no code page: the system's again.
  message->PropByName(mapi::PR_INTERNET_CPID)->SetAsInteger(0);
  subject->SetAsString(u"\u00E9");
  EXPECT_EQ(StoredAs<std::string>(mapi::PR_SUBJECT), "\xE9");

  // UTF-16 properties take the text as it is.
  const mapi::PropTag subjectW = mapi::ChangePropType(mapi::PR_SUBJECT, mapi::PT_UNICODE);
  // Changing only the type to PT_UNICODE gives a UTF-16 property, whose value is stored without
  // conversion.
  message->PropByName(subjectW)->SetAsString(u"\u041F\u20AC");
  EXPECT_EQ(StoredAs<std::u16string>(subjectW), u"\u041F\u20AC");
}

TEST_F(PropsTest, IntegersBooleansBinariesAndOtherKinds) {
  message->PropByName(mapi::PR_MESSAGE_FLAGS)->SetAsInteger(-3);
  EXPECT_EQ(StoredAs<std::int32_t>(mapi::PR_MESSAGE_FLAGS), -3);
  EXPECT_EQ(message->PropByName(mapi::PR_MESSAGE_FLAGS)->AsInteger(), -3);

  const mapi::PropTag shortTag = mapi::MakePropTag(mapi::PT_I2, 0x6601);
  // The value follows the tag's type: PT_I2 stores an int16, and a boolean property stores true
  // for 1 and reads back 1.
  message->PropByName(shortTag)->SetAsInteger(12);
  EXPECT_EQ(StoredAs<std::int16_t>(shortTag), 12);
  message->PropByName(mapi::PR_SEND_RICH_INFO)->SetAsInteger(1);
  EXPECT_TRUE(StoredAs<bool>(mapi::PR_SEND_RICH_INFO));
  EXPECT_EQ(message->PropByName(mapi::PR_SEND_RICH_INFO)->AsInteger(), 1);

  // A text for a binary property is hexadecimal.
  message->PropByName(mapi::PR_ENTRYID)->SetAsString(u"0aFF10");
  EXPECT_EQ(StoredAs<mapi::Binary>(mapi::PR_ENTRYID), (mapi::Binary{0x0A, 0xFF, 0x10}));
  EXPECT_EQ(std::get<mapi::Binary>(message->PropByName(mapi::PR_ENTRYID)->GetValue()),
            (mapi::Binary{0x0A, 0xFF, 0x10}));
  for (const char16_t* bad : {u"0aF", u"0g", u"0a 10"}) {
    const Raised raised = Catch([&] { message->PropByName(mapi::PR_ENTRYID)->SetAsString(bad); });
    EXPECT_EQ(*raised.type, typeid(EViDuroException));
  }
  EXPECT_EQ(StoredAs<mapi::Binary>(mapi::PR_ENTRYID), (mapi::Binary{0x0A, 0xFF, 0x10}));

  // The other types through SetValue.
  const mapi::PropTag doubleTag = mapi::MakePropTag(mapi::PT_DOUBLE, 0x6602);
  message->PropByName(doubleTag)->SetValue(2.5);
  EXPECT_EQ(StoredAs<double>(doubleTag), 2.5);
  const mapi::PropTag keywords = mapi::MakePropTag(mapi::PT_MV_STRING8, 0x6603);
  // A PT_MV_STRING8 tag takes a vector of strings.
  message->PropByName(keywords)->SetValue(std::vector<std::string>{"a", "b"});
  EXPECT_EQ(StoredAs<std::vector<std::string>>(keywords), (std::vector<std::string>{"a", "b"}));
  // An empty multi-value deletes the property instead.
  recorder->calls.clear();
  // An empty vector is sent as DeleteProps, not SetProps.
  message->PropByName(keywords)->SetValue(std::vector<std::string>{});
  EXPECT_EQ(recorder->calls, Calls{"IMessage::DeleteProps([0x6603101E])"});
  EXPECT_EQ(Stored(keywords), nullptr);
  // A missing value reads as nothing.
  EXPECT_TRUE(
      std::holds_alternative<std::monostate>(message->PropByName(mapi::PR_BODY)->GetValue()));
  // A missing property reads as monostate, and AsInteger reads it as 0.
  EXPECT_EQ(message->PropByName(mapi::PR_BODY)->AsInteger(), 0);
}

TEST_F(PropsTest, UnsupportedTypesAndKinds) {
  const mapi::PropTag clsid = mapi::MakePropTag(0x0048, 0x6610);
  const mapi::PropTag largeInteger = mapi::MakePropTag(0x0014, 0x6611);
  // Each mismatch is refused with code 26 and one text. The final check confirms that no SetProps
  // was sent.
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"SetAsString on PT_CLSID", [&] { message->PropByName(clsid)->SetAsString(u"x"); }},
      {"SetAsInteger on PT_I8", [&] { message->PropByName(largeInteger)->SetAsInteger(1); }},
      {"SetAsDateTime on PT_LONG",
       [&] { message->PropByName(mapi::PR_MESSAGE_FLAGS)->SetAsDateTime(Local(2026, 1, 1, 0)); }},
      {"SetAsString on PT_LONG",
       [&] { message->PropByName(mapi::PR_MESSAGE_FLAGS)->SetAsString(u"1"); }},
      {"SetValue of a number on PT_STRING8",
       [&] { message->PropByName(mapi::PR_SUBJECT)->SetValue(std::int32_t{1}); }},
      {"SetValue on PT_CLSID", [&] { message->PropByName(clsid)->SetValue(mapi::Binary{1}); }},
  };
  for (const auto& [name, action] : cases) {
    SCOPED_TRACE(name);
    const Raised raised = Catch(action);
    ASSERT_NE(raised.type, nullptr);
    EXPECT_EQ(*raised.type, typeid(EViDuroException));
    EXPECT_EQ(raised.message, "Failed to set propertyvalue! Unsupported type");
    EXPECT_EQ(raised.code, 26);
  }
  EXPECT_TRUE(recorder->CallsOf("IMessage::SetProps").empty());
}

TEST_F(PropsTest, FailedWritesAndProblemEntries) {
  // A failing SetProps raises its HRESULT's type, named after the message wrapper.
  recorder->results["IMessage::SetProps"] = mapi::MAPI_E_NO_ACCESS;
  const Raised failed =
      Catch([&] { message->PropByName(mapi::PR_MESSAGE_FLAGS)->SetAsInteger(1); });
  EXPECT_EQ(*failed.type, typeid(EMAPI_NO_ACCESS));
  EXPECT_EQ(failed.message, GeneralError("TIpmNoteMessage", "SetProps", mapi::MAPI_E_NO_ACCESS));
  recorder->results.clear();

  // propProblems makes the write report a problem for this one tag. That problem is raised with
  // its own exception type.
  recorder->propProblems[mapi::PR_MESSAGE_FLAGS] = mapi::MAPI_E_COMPUTED;
  const Raised problem =
      Catch([&] { message->PropByName(mapi::PR_MESSAGE_FLAGS)->SetAsInteger(1); });
  EXPECT_EQ(*problem.type, typeid(EMAPI_COMPUTED));
  EXPECT_EQ(problem.message, GeneralError("TIpmNoteMessage", "SetProps", mapi::MAPI_E_COMPUTED));

  // Stores and folders write the same way, with their own names.
  const auto store = message->Store();
  recorder->results["IMsgStore::SetProps"] = mapi::MAPI_E_NO_SUPPORT;
  EXPECT_EQ(Catch([&] { store->PropByName(mapi::PR_DISPLAY_NAME)->SetAsString(u"x"); }).message,
            GeneralError("TViDuroMsgStore", "SetProps", mapi::MAPI_E_NO_SUPPORT));
}

TEST_F(PropsTest, ItemsByTagDeletionAndTheInactiveSession) {
  const auto subject = message->PropByName(mapi::PR_SUBJECT);
  // PropByName hands out one item per tag. PropItems lists the items in the order they were first
  // handed out.
  EXPECT_EQ(message->PropByName(mapi::PR_SUBJECT), subject);
  EXPECT_EQ(subject->Tag(), mapi::PR_SUBJECT);
  message->PropByName(mapi::PR_BODY);
  const auto tags = [&] {
    std::vector<mapi::PropTag> handedOut;
    for (const auto& item : message->PropItems()) {
      handedOut.push_back(item->Tag());
    }
    return handedOut;
  };
  // CreateMessage wrote the class through its item.
  EXPECT_EQ(tags(),
            (std::vector<mapi::PropTag>{mapi::PR_MESSAGE_CLASS, mapi::PR_SUBJECT, mapi::PR_BODY}));
  subject->SetAsString(u"Hello");
  recorder->calls.clear();
  // DeleteProp sends DeleteProps and drops the item from PropItems.
  message->DeleteProp(mapi::PR_SUBJECT);
  EXPECT_EQ(recorder->calls, Calls{"IMessage::DeleteProps([0x0037001E])"});
  EXPECT_EQ(Stored(mapi::PR_SUBJECT), nullptr);
  EXPECT_EQ(tags(), (std::vector<mapi::PropTag>{mapi::PR_MESSAGE_CLASS, mapi::PR_BODY}));
  // Deleting what is not there is no error.
  EXPECT_NO_THROW(message->DeleteProp(mapi::PR_SUBJECT));

  // After Logoff, both writes and reads are refused with a text naming the message wrapper.
  session->Logoff();
  const Raised raised = Catch([&] { subject->SetAsString(u"late"); });
  EXPECT_EQ(*raised.type, typeid(EViDuroException));
  EXPECT_EQ(raised.message,
            "The action SetProps can not be performed when TIpmNoteMessage is not active!");
  EXPECT_EQ(Catch([&] { subject->GetValue(); }).message,
            "The action GetProps can not be performed when TIpmNoteMessage is not active!");

  // An item kept after its message is gone refuses instead of reaching freed memory.
  message.reset();
  // Once the message is released, the item refuses using its own class name.
  EXPECT_EQ(Catch([&] { subject->SetAsString(u"later"); }).message,
            "The action SetProps can not be performed when TViDuroPropItem is not active!");
}

}  // namespace
}  // namespace qlx::outlook::testing
