// SetBody against the recording provider: which properties, streams and RTF calls each
// combination of format, store capabilities, session, Outlook version and MailSupport gives.

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "outlook/layer/errors.h"
#include "outlook/layer/prop_item.h"
#include "outlook/mapi/flags.h"
#include "platform/codepage.h"
#include "platform/utf.h"
#include "provider_message.h"

namespace qlx::outlook {
namespace {

using testing::ProviderMessage;
using testing::ProviderSetup;
using testing::StoreSetup;

// Short names for the store support mask bits that the cases combine.
constexpr mapi::ULONG kRtfOk = mapi::STORE_RTF_OK;
constexpr mapi::ULONG kUnicodeOk = mapi::STORE_UNICODE_OK;
constexpr mapi::ULONG kUncompressedRtf = mapi::STORE_UNCOMPRESSED_RTF;

// The exact text the recorder logs for each expected write. The editor format value is 1 for plain
// text, 3 for RTF and 2 for HTML.
const std::string kEditorPlain = "IMessage::SetProps({0x59090003=1})";
const std::string kEditorRtf = "IMessage::SetProps({0x59090003=3})";
const std::string kEditorHtml = "IMessage::SetProps({0x59090003=2})";
// Every HTML case writes kEncoding and then kOverride right after the editor format, before any
// stream is opened.
const std::string kEncoding = "IMessage::SetProps({0x3A710003=1441792})";
const std::string kOverride = "IMessage::SetProps({0x59020003=1})";
// The uncompressed variant adds the 0x8000 bit to the flags. It appears only in the case whose
// store mask is STORE_UNCOMPRESSED_RTF.
const std::string kWrap = "WrapCompressedRTFStream(stream<0x10090102>,0x00000001)";
const std::string kWrapUncompressed = "WrapCompressedRTFStream(stream<0x10090102>,0x00008001)";
// Body streams are committed with flag 1, while attachment streams use 0.
const std::string kCommit = "IStream::Commit(0x00000001)";
const std::string kSave = "IMessage::SaveChanges(0x00000002)";

// Builds the logged OpenProperty call for a tag. Open("0x1000001F") gives
// "IMessage::OpenProperty(0x1000001F,IID_IStream,0x00000000,0x00000003)". In MAPI, the low four
// hex digits of a tag are its type: 001E is an 8-bit string, 001F a Unicode string and 0102
// binary. That is why kOpenHtml and kOpenBodyHtml share an ID but differ in type.
std::string Open(const char* tag) {
  return std::string("IMessage::OpenProperty(") + tag + ",IID_IStream,0x00000000,0x00000003)";
}
const std::string kOpenRtf = Open("0x10090102");
const std::string kOpenBody = Open("0x1000001E");
const std::string kOpenBodyW = Open("0x1000001F");
const std::string kOpenHtml = Open("0x10130102");
const std::string kOpenBodyHtml = Open("0x1013001E");

// The flag digit follows seven zeros, so only flags 0 to 9 give the eight-digit form. Sync(3)
// gives "RTFSync(message<4D0001>,0x00000003)".
std::string Sync(int flags) {
  return "RTFSync(message<4D0001>,0x0000000" + std::to_string(flags) + ")";
}

// The samples contain ü and ß, so any conversion to a code page changes their bytes. The RTF
// sample writes them as \'fc and \'df escapes.
const std::u16string kPlainText = u"Gr\u00FC\u00DFe\r\naus Wien";
const std::u16string kHtmlText = u"<html><body><p>Gr\u00FC\u00DFe</p><p>aus Wien</p></body></html>";
const std::u16string kRtfText = u"{\\rtf1\\ansi Gr\\'fc\\'dfe\\par aus Wien}";

// HTML and RTF get their own sample. Any other format gets the plain text.
const std::u16string& TextOf(TMessageFormat format) {
  return format == mfHTML ? kHtmlText : format == mfRTF ? kRtfText : kPlainText;
}

// Builds a registry-export line for ProviderSetup.outlookValues. Its multi-string holds the Office
// path for the version and 1033. OutlookVersion(11) names "Microsoft\Office\11.0\Outlook".
std::string OutlookVersion(int version) {
  return "\"MSIApplicationLCID\"=" +
         testing::RegMultiString(
             {"Microsoft\\Office\\" + std::to_string(version) + ".0\\Outlook", "1033"}) +
         "\r\n";
}

// Builds a registry-export section holding the MailSupport DWORD under the given root and version.
// MailSupport("HKEY_CURRENT_USER", 10, 0) gives a key ending in "10.0\Outlook\Setup" with
// "dword:00000000". As in Sync, only single-digit values keep the eight-digit form.
std::string MailSupport(const char* root, int version, int value) {
  return std::string("[") + root + "\\Software\\Microsoft\\Office\\" + std::to_string(version) +
         ".0\\Outlook\\Setup]\r\n\"MailSupport\"=dword:0000000" + std::to_string(value) +
         "\r\n\r\n";
}

// The calls that write, without the blocks of the streams.
std::vector<std::string> WritesWithoutBlocks(const ProviderMessage& target) {
  // Keeps every recorded write except the IStream::Write lines, so branch cases compare call order
  // only. The block sizes are checked in StreamsAreFilledInBlocksOf1024Bytes.
  std::vector<std::string> calls;
  for (const std::string& call : target.Writes()) {
    if (!call.starts_with("IStream::Write(")) {
      calls.push_back(call);
    }
  }
  return calls;
}

class BodyTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetSystemCodePage(65001); }
  void TearDown() override { platform::SetSystemCodePage(0); }
};

// mask is the store's support mask, and unicode is the session's Unicode setting. syncUpdates is
// the queue of answers RTFSync gives, one per call, on whether it updated the message. calls is
// the expected write sequence without stream blocks.
struct BodyCase {
  const char* name;
  TMessageFormat format;
  mapi::ULONG mask;
  bool unicode;
  int outlookVersion;  // 0: no "MSIApplicationLCID"
  std::string userKeys;
  std::string machineKeys;
  std::deque<bool> syncUpdates;
  std::vector<std::string> calls;
};

void PrintTo(const BodyCase& c, std::ostream* out) {
  *out << c.name;
}

class BodyBranchTest : public BodyTest, public ::testing::WithParamInterface<BodyCase> {};

// Each case builds its own provider from the setup, so registry values and store capabilities
// never leak between cases.
TEST_P(BodyBranchTest, WritesWhatTheStoreAsksFor) {
  const BodyCase& c = GetParam();
  ProviderSetup setup;
  setup.supportMask = c.mask;
  setup.useUnicode = c.unicode;
  setup.outlookValues = c.outlookVersion == 0 ? "" : OutlookVersion(c.outlookVersion);
  setup.userKeys = c.userKeys;
  setup.machineKeys = c.machineKeys;
  ProviderMessage target(setup);
  // In the cases below, an RTFSync answer of true is followed by kSave and an answer of false is
  // not.
  target.recorder().rtfSyncUpdates = c.syncUpdates;

  target.message().SetBody(TextOf(c.format), c.format);

  EXPECT_EQ(WritesWithoutBlocks(target), c.calls);
  // The message remembers the format it was given, whichever branch wrote the body.
  EXPECT_EQ(target.message().BodyFormat(), c.format);
}

// A Unicode session on a Unicode store writes the Unicode body; an ANSI session writes the 8-bit
// one. A store without RTF gets an RTFSync after the body. For version 10, a plain store gets the
// HTML wrapped in RTF instead of PR_HTML. A MailSupport value of 0 adds the 8-bit HTML stream. The
// user key wins over the machine key. A key of another version is ignored. Version 11 on a plain
// store writes the body, saves, then writes PR_HTML.
INSTANTIATE_TEST_SUITE_P(
    Branches, BodyBranchTest,
    ::testing::Values(
        BodyCase{"PlainIntoUnicodeStore",
                 mfPlainText,
                 kRtfOk | kUnicodeOk,
                 true,
                 0,
                 "",
                 "",
                 {},
                 {kEditorPlain, kOpenBodyW, kCommit}},
        BodyCase{"PlainFromAnsiSession",
                 mfPlainText,
                 kRtfOk | kUnicodeOk,
                 false,
                 0,
                 "",
                 "",
                 {},
                 {kEditorPlain, kOpenBody, kCommit}},
        BodyCase{"PlainIntoStoreWithoutRtfSavesWhenSyncUpdates",
                 mfPlainText,
                 0,
                 true,
                 0,
                 "",
                 "",
                 {true},
                 {kEditorPlain, kOpenBody, kCommit, Sync(2), kSave}},
        BodyCase{"PlainSyncWithoutUpdateDoesNotSave",
                 mfPlainText,
                 0,
                 false,
                 0,
                 "",
                 "",
                 {false},
                 {kEditorPlain, kOpenBody, kCommit, Sync(2)}},
        BodyCase{"RtfIntoRtfStore",
                 mfRTF,
                 kRtfOk,
                 false,
                 0,
                 "",
                 "",
                 {},
                 {kEditorRtf, kOpenRtf, kWrap, kCommit, kCommit}},
        BodyCase{"RtfIntoStoreWithoutRtf",
                 mfRTF,
                 kUncompressedRtf,
                 false,
                 0,
                 "",
                 "",
                 {true, false},
                 {kEditorRtf, kOpenRtf, kWrapUncompressed, kCommit, kCommit, Sync(1), kSave,
                  kOpenBody, kCommit, Sync(3)}},
        BodyCase{"HtmlIntoUnicodeStore",
                 mfHTML,
                 kRtfOk | kUnicodeOk,
                 true,
                 0,
                 "",
                 "",
                 {},
                 {kEditorHtml, kEncoding, kOverride, kOpenHtml, kCommit}},
        BodyCase{"HtmlFromAnsiSessionIntoUnicodeStore",
                 mfHTML,
                 kUnicodeOk,
                 false,
                 0,
                 "",
                 "",
                 {true},
                 {kEditorHtml, kEncoding, kOverride, Sync(2), kOpenHtml, kCommit}},
        BodyCase{"HtmlOutlook2002PlainStore",
                 mfHTML,
                 0,
                 false,
                 10,
                 "",
                 "",
                 {},
                 {kEditorHtml, kEncoding, kOverride, kOpenRtf, kWrap, kCommit, kCommit, Sync(1),
                  kOpenBody, kCommit, Sync(3), Sync(2)}},
        BodyCase{"HtmlOutlook2002MailSupportOff",
                 mfHTML,
                 0,
                 false,
                 10,
                 MailSupport("HKEY_CURRENT_USER", 10, 0),
                 "",
                 {},
                 {kEditorHtml, kEncoding, kOverride, kOpenRtf, kWrap, kCommit, kCommit, Sync(1),
                  kOpenBody, kCommit, Sync(3), Sync(2), kOpenBodyHtml, kCommit}},
        BodyCase{"HtmlMailSupportFromMachine",
                 mfHTML,
                 kRtfOk,
                 true,
                 10,
                 "",
                 MailSupport("HKEY_LOCAL_MACHINE", 10, 0),
                 {},
                 {kEditorHtml, kEncoding, kOverride, kOpenRtf, kWrap, kCommit, kCommit,
                  kOpenBodyHtml, kCommit}},
        BodyCase{"HtmlUserMailSupportBeforeMachine",
                 mfHTML,
                 kRtfOk,
                 false,
                 10,
                 MailSupport("HKEY_CURRENT_USER", 10, 1),
                 MailSupport("HKEY_LOCAL_MACHINE", 10, 0),
                 {},
                 {kEditorHtml, kEncoding, kOverride, kOpenRtf, kWrap, kCommit, kCommit}},
        BodyCase{"HtmlMailSupportOfAnotherVersionIsNotRead",
                 mfHTML,
                 kRtfOk,
                 false,
                 9,
                 MailSupport("HKEY_CURRENT_USER", 10, 0),
                 "",
                 {},
                 {kEditorHtml, kEncoding, kOverride, kOpenRtf, kWrap, kCommit, kCommit}},
        BodyCase{"HtmlOutlook2003PlainStore",
                 mfHTML,
                 0,
                 false,
                 11,
                 "",
                 "",
                 {true, true},
                 {kEditorHtml, kEncoding, kOverride, kOpenBody, kCommit, Sync(3), kSave, Sync(2),
                  kOpenHtml, kCommit}}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

// The Unicode body is the raw UTF-16 code units, two bytes each in host order, with no terminator.
// PR_HTML holds UTF-8 even on a Unicode store.
TEST_F(BodyTest, UnicodeBodiesAreUtf16AndHtmlIsUtf8) {
  ProviderMessage plain(StoreSetup(kUnicodeOk, true));
  plain.message().SetBody(kPlainText, mfPlainText);
  const std::u16string expected = kPlainText;
  EXPECT_EQ(plain.StreamBytes(mapi::PR_BODY_W),
            std::string(reinterpret_cast<const char*>(expected.data()), expected.size() * 2));

  ProviderMessage html(StoreSetup(kUnicodeOk, true));
  html.message().SetBody(kHtmlText, mfHTML);
  EXPECT_EQ(html.StreamBytes(mapi::PR_HTML),
            "<html><body><p>Gr\xC3\xBC\xC3\x9F"
            "e</p><p>aus Wien</p></body></html>");
}

// A store with mask 0 gets HTML wrapped in RTF. PR_INTERNET_CPID 1252 puts \ansicpg1252 in the
// header and makes PR_BODY Windows-1252 bytes, with ü as 0xFC and ß as 0xDF. The two paragraphs
// become text separated by an empty line.
TEST_F(BodyTest, EightBitBodiesAreInTheMessagesCodePage) {
  ProviderMessage target(StoreSetup(0));
  target.message().PropByName(mapi::PR_INTERNET_CPID)->SetAsInteger(1252);
  target.message().SetBody(kHtmlText, mfHTML);

  const std::string rtf = target.StreamBytes(mapi::PR_RTF_COMPRESSED, true);
  EXPECT_TRUE(
      rtf.starts_with("{\\rtf1\\ansi\\ansicpg1252\\fromhtml1 \\deff0{\\fonttbl\r\n"
                      "{\\f0\\fswiss Arial;}\r\n"))
      << rtf;
  // The HTML markup is kept inside \*\htmltag groups of the RTF.
  EXPECT_NE(rtf.find("{\\*\\htmltag"), std::string::npos) << rtf;
  // The plain text of the HTML, with CR LF line ends.
  EXPECT_EQ(target.StreamBytes(mapi::PR_BODY),
            "Gr\xFC\xDF"
            "e\r\n\r\naus Wien");
}

// Without PR_INTERNET_CPID, the header names 65001, the system code page set by the fixture.
TEST_F(BodyTest, EncapsulatedHtmlWithoutCodePageNamesTheSystemOne) {
  ProviderMessage target(StoreSetup(0));
  target.message().SetBody(kHtmlText, mfHTML);
  EXPECT_TRUE(target.StreamBytes(mapi::PR_RTF_COMPRESSED, true)
                  .starts_with("{\\rtf1\\ansi\\ansicpg65001\\fromhtml1 "));
}

// The RTF text is stored unchanged. The plain body is derived from it: \par becomes CR LF, and the
// \' escapes become the code-page bytes.
TEST_F(BodyTest, RtfGoesIntoTheWrappingStreamAndItsTextIntoTheBody) {
  ProviderMessage target(StoreSetup(0));
  target.message().PropByName(mapi::PR_INTERNET_CPID)->SetAsInteger(1252);
  target.message().SetBody(kRtfText, mfRTF);
  EXPECT_EQ(target.StreamBytes(mapi::PR_RTF_COMPRESSED, true),
            "{\\rtf1\\ansi Gr\\'fc\\'dfe\\par aus Wien}");
  EXPECT_EQ(target.StreamBytes(mapi::PR_BODY),
            "Gr\xFC\xDF"
            "e\r\naus Wien");
}

// 2500 characters give writes of 1024 + 1024 + 452, one byte per character with the default setup,
// then a single commit with flag 1.
TEST_F(BodyTest, StreamsAreFilledInBlocksOf1024Bytes) {
  ProviderMessage target;
  target.message().SetBody(std::u16string(2500, u'x'), mfPlainText);
  ASSERT_EQ(target.recorder().streams.size(), 1u);
  EXPECT_EQ(target.recorder().streams[0].writeSizes, (std::vector<mapi::ULONG>{1024, 1024, 452}));
  EXPECT_EQ(target.recorder().streams[0].commitFlags, std::vector<mapi::ULONG>{1});
}

// A body text and format, with the exact error text expected for it, or nullptr when SetBody must
// accept it.
struct RtfCheckCase {
  std::u16string text;
  TMessageFormat format;
  const char* error;  // nullptr: accepted
};

void PrintTo(const RtfCheckCase& c, std::ostream* out) {
  *out << platform::Utf16ToUtf8(c.text) << " as format " << c.format;
}

class RtfCheckTest : public BodyTest, public ::testing::WithParamInterface<RtfCheckCase> {};

// Text whose first non-blank characters are {\rtf, in any letter case, is refused for plain text
// and HTML. The refusal raises EMAPI_CORRUPT_DATA with code 0x80040011.
TEST_P(RtfCheckTest, RefusesRtfInAnotherFormat) {
  const RtfCheckCase& c = GetParam();
  ProviderMessage target;
  if (c.error == nullptr) {
    EXPECT_NO_THROW(target.message().SetBody(c.text, c.format));
    return;
  }
  try {
    target.message().SetBody(c.text, c.format);
    FAIL() << "no error";
  } catch (const EMAPI_CORRUPT_DATA& error) {
    EXPECT_STREQ(error.what(), c.error);
    EXPECT_EQ(static_cast<std::uint32_t>(error.ErrorCode()), 0x80040011u);
  }
  // Nothing is written before the check.
  EXPECT_EQ(target.Writes(), std::vector<std::string>{});
}

constexpr const char* kPlainRtfError =
    "The specified messageformat is mfPlainText, but an RTF message was supplied";
constexpr const char* kHtmlRtfError =
    "The specified messageformat is mfHTML, but an RTF message was supplied";

// Spaces, tabs, CR and LF before the brace are skipped, and "RTF" matches in any case. RTF format
// accepts such text. "{\rt" is too short to match. Text before the brace prevents a match. U+00A0
// is not skipped as blank, so that text is accepted.
INSTANTIATE_TEST_SUITE_P(Texts, RtfCheckTest,
                         ::testing::Values(RtfCheckCase{u"{\\rtf1 x}", mfPlainText, kPlainRtfError},
                                           RtfCheckCase{u" \t\r\n{\\RTF1 x}", mfPlainText,
                                                        kPlainRtfError},
                                           RtfCheckCase{u"\r\n{\\Rtf1 x}", mfHTML, kHtmlRtfError},
                                           RtfCheckCase{u"  {\\rtf1 x}", mfRTF, nullptr},
                                           RtfCheckCase{u"{\\rt", mfPlainText, nullptr},
                                           RtfCheckCase{u"x{\\rtf1}", mfPlainText, nullptr},
                                           RtfCheckCase{u"\u00A0{\\rtf1}", mfHTML, nullptr}));

// Empty text on a message that has no body writes nothing. The requested HTML format is not
// remembered; the format stays plain text.
TEST_F(BodyTest, EmptyTextOnANewMessageWritesNothing) {
  ProviderMessage target;
  target.message().SetBody(u"", mfHTML);
  EXPECT_EQ(target.Writes(), std::vector<std::string>{});
  EXPECT_EQ(target.message().BodyFormat(), mfPlainText);
}

// With version 11 and mask 0, the first call writes both PR_BODY and PR_HTML. Clearing the calls
// leaves only the writes of the second SetBody.
TEST_F(BodyTest, EmptyTextRemovesTheBodyPropertiesWrittenBefore) {
  ProviderMessage target(StoreSetup(0, false, OutlookVersion(11)));
  target.message().SetBody(kHtmlText, mfHTML);
  ASSERT_NE(testing::FindValue(target.record().props, mapi::PR_HTML), nullptr);
  target.recorder().calls.clear();

  target.message().SetBody(u"", mfPlainText);

  // One DeleteProps per body property written before, in the order they were written.
  EXPECT_EQ(target.Writes(), (std::vector<std::string>{"IMessage::DeleteProps([0x1000001E])",
                                                       "IMessage::DeleteProps([0x10130102])"}));
  EXPECT_EQ(testing::FindValue(target.record().props, mapi::PR_BODY), nullptr);
  EXPECT_EQ(testing::FindValue(target.record().props, mapi::PR_HTML), nullptr);
  // The editor format stays, and so does the format the message remembers.
  EXPECT_NE(testing::FindValue(target.record().props, mapi::PR_MSG_EDITOR_FORMAT), nullptr);
  EXPECT_EQ(target.message().BodyFormat(), mfHTML);
}

// A failed RTFSync raises an exception carrying its HRESULT, and its message begins with
// "TIpmNoteMessage.RTFSync". The failing Sync(2) is the last write, so no save follows it.
TEST_F(BodyTest, AFailingRtfSyncEndsTheBody) {
  ProviderMessage target(StoreSetup(0));
  target.recorder().results["RTFSync"] = mapi::MAPI_E_CALL_FAILED;
  try {
    target.message().SetBody(kPlainText, mfPlainText);
    FAIL() << "no error";
  } catch (const EViDuroException& error) {
    EXPECT_EQ(error.ErrorCode(), mapi::MAPI_E_CALL_FAILED);
    EXPECT_TRUE(std::string(error.what()).starts_with("TIpmNoteMessage.RTFSync")) << error.what();
  }
  EXPECT_EQ(target.Writes().back(), Sync(2));
}

}  // namespace
}  // namespace qlx::outlook
