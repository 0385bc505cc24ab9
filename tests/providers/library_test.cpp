// The provider library as the reader loads it: its entry points through our loader, logons,
// the one-off address book and the RTF entry points.

#include "mime/message.h"
#include "outlook/layer/mapi_library.h"
#include "outlook/rtf/compressed_rtf.h"
#include "outlook/rtf/html_rtf.h"
#include "provider_fixture.h"
#include "providers/maildir/address_book.h"

namespace qlx::providers::maildir::testing {
namespace {

using outlook::MapiLibrary;

// Loads the provider library in extended mode through the loader, and brackets each test with
// MAPIInitialize and MAPIUninitialize. Each entry point accessor returns something callable, which
// the tests invoke at once.
class LibraryTest : public ProviderTest {
 protected:
  void SetUp() override {
    m_library.Open(outlook::mlmExtended, QLX_MAILDIR_PROVIDER);
    ASSERT_EQ(m_library.MAPIInitialize()(nullptr), mapi::S_OK);
  }
  void TearDown() override { m_library.MAPIUninitialize()(); }

  mapi::ComPtr<mapi::IMAPISession> LogonEx() {
    mapi::ComPtr<mapi::IMAPISession> session;
    // MAPI_USE_DEFAULT logs on to the default profile, so no profile name or password is needed.
    EXPECT_EQ(m_library.MAPILogonEx()(0, "", "", mapi::MAPI_EXTENDED | mapi::MAPI_USE_DEFAULT,
                                      session.Receive()),
              mapi::S_OK);
    return session;
  }

  // A new message in the default store's Outbox, made through the loaded library.
  mapi::ComPtr<mapi::IMessage> OutboxMessage(const mapi::ComPtr<mapi::IMAPISession>& session) {
    auto store = OpenDefaultStore(session);
    auto outbox = OpenFolder(store, Binary(store, mapi::PR_IPM_OUTBOX_ENTRYID));
    mapi::ComPtr<mapi::IMessage> message;
    EXPECT_EQ(outbox->CreateMessage(nullptr, 0, message.Receive()), mapi::S_OK);
    return message;
  }

  // Writes `rtf` through WrapCompressedRTFStream into the message's PR_RTF_COMPRESSED.
  void WriteRtf(mapi::IMessage& message, const std::string& rtf, mapi::ULONG flags) {
    // The property is created as a stream and wrapped for plain RTF writes. The text is written in
    // two calls, so the wrapper must join writes; Commit then stores the compressed result.
    mapi::ComPtr<mapi::IUnknown> opened;
    ASSERT_EQ(message.OpenProperty(mapi::PR_RTF_COMPRESSED, mapi::IID_IStream, 0,
                                   mapi::MAPI_CREATE | mapi::MAPI_MODIFY, opened.Receive()),
              mapi::S_OK);
    mapi::ComPtr<mapi::IStream> compressed;
    opened->QueryInterface(mapi::IID_IStream, reinterpret_cast<void**>(compressed.Receive()));
    mapi::ComPtr<mapi::IStream> stream;
    ASSERT_EQ(m_library.WrapCompressedRTFStream()(compressed.get(), flags, stream.Receive()),
              mapi::S_OK);
    // Splits at the midpoint, for example 7 bytes as 3 and then 4.
    const std::size_t half = rtf.size() / 2;
    stream->Write(rtf.data(), static_cast<mapi::ULONG>(half), nullptr);
    stream->Write(rtf.data() + half, static_cast<mapi::ULONG>(rtf.size() - half), nullptr);
    ASSERT_EQ(stream->Commit(mapi::STGC_OVERWRITE), mapi::S_OK);
  }

  MapiLibrary m_library;
};

// An extended logon lists exactly one store, named Local Folders. Buffer allocation and the form
// manager work through the same loaded entry points. After Logoff the session refuses further
// calls with MAPI_E_END_OF_SESSION.
TEST_F(LibraryTest, ExtendedLogonThroughTheLoader) {
  auto session = LogonEx();
  ASSERT_TRUE(session);
  const mapi::RowSet rows = StoreRows(session);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Text(rows[0], 1), "Local Folders");
  EXPECT_TRUE(OpenDefaultStore(session));

  void* buffer = nullptr;
  ASSERT_EQ(m_library.MAPIAllocateBuffer()(16, &buffer), mapi::S_OK);
  // MAPIFreeBuffer returns 0 on success.
  EXPECT_EQ(m_library.MAPIFreeBuffer()(buffer), 0u);

  mapi::ComPtr<mapi::IMAPIFormMgr> forms;
  EXPECT_EQ(m_library.MAPIOpenFormMgr()(session.get(), forms.Receive()), mapi::S_OK);
  EXPECT_EQ(session->Logoff(0, 0, 0), mapi::S_OK);
  mapi::ComPtr<mapi::IMAPITable> table;
  EXPECT_EQ(session->GetMsgStoresTable(0, table.Receive()), mapi::MAPI_E_END_OF_SESSION);
}

// Without MAPIInitialize, MAPILogonEx fails and leaves the session null. Initialize runs again at
// the end so that TearDown's uninitialize still has a matching initialize.
TEST_F(LibraryTest, LogonNeedsInitialize) {
  m_library.MAPIUninitialize()();
  mapi::ComPtr<mapi::IMAPISession> session;
  EXPECT_EQ(m_library.MAPILogonEx()(0, "", "", 0, session.Receive()), mapi::MAPI_E_NOT_INITIALIZED);
  EXPECT_FALSE(session);
  m_library.MAPIInitialize()(nullptr);
}

// Loads its own library in simple mode, outside the fixture. Each logon gets a distinct handle,
// and a handle stays valid until its first logoff. A handle that was already logged off, or was
// never issued, gets MAPI_E_INVALID_SESSION.
TEST(SimpleMapiTest, LogonAndLogoffHandles) {
  MapiLibrary library;
  library.Open(outlook::mlmSimple, QLX_MAILDIR_PROVIDER);
  mapi::LHANDLE first = 0;
  mapi::LHANDLE second = 0;
  ASSERT_EQ(library.MAPILogon()(0, "", "", 0, 0, &first), mapi::SUCCESS_SUCCESS);
  ASSERT_EQ(library.MAPILogon()(0, "", "", 0, 0, &second), mapi::SUCCESS_SUCCESS);
  EXPECT_NE(first, second);
  EXPECT_EQ(library.MAPILogoff()(first, 0, 0, 0), mapi::SUCCESS_SUCCESS);
  EXPECT_EQ(library.MAPILogoff()(first, 0, 0, 0), mapi::MAPI_E_INVALID_SESSION);
  EXPECT_EQ(library.MAPILogoff()(second + 1000, 0, 0, 0), mapi::MAPI_E_INVALID_SESSION);
  EXPECT_EQ(library.MAPILogoff()(second, 0, 0, 0), mapi::SUCCESS_SUCCESS);
}

// ResolveName adds PR_ENTRYID to a row that has a display name, address type and address, and
// keeps its display name. A row that already carries an entry ID is left unchanged.
TEST_F(LibraryTest, AddressBookGivesOneOffIds) {
  auto session = LogonEx();
  mapi::ComPtr<mapi::IAddrBook> book;
  ASSERT_EQ(session->OpenAddressBook(0, nullptr, 0, book.Receive()), mapi::S_OK);
  const mapi::EntryId kept = {9, 9, 9};
  mapi::AdrList rows = {
      {{mapi::PR_RECIPIENT_TYPE, std::int32_t{1}},
       {mapi::PR_DISPLAY_NAME, std::string("Ann")},
       {mapi::PR_ADDRTYPE, std::string("SMTP")},
       {mapi::PR_EMAIL_ADDRESS, std::string("ann@example.com")}},
      {{mapi::PR_DISPLAY_NAME, std::string("Resolved before")}, {mapi::PR_ENTRYID, kept}},
  };
  ASSERT_EQ(book->ResolveName(0, mapi::MAPI_DIALOG, u"Title", rows), mapi::S_OK);
  const mapi::PropValue* id = mapi::FindProp(rows[0], mapi::PR_ENTRYID);
  ASSERT_NE(id, nullptr);
  // The expected one-off ID is a fixed 24-byte header, followed by the display name, address type
  // and address. Each string is written as its characters, each followed by a zero byte, then two
  // zero bytes that end it.
  const mapi::EntryId expected = [] {
    mapi::EntryId bytes = {0,    0,    0,    0,    0x81, 0x2B, 0x1F, 0xA4, 0xBE, 0xA3, 0x10, 0x19,
                           0x9D, 0x6E, 0x00, 0xDD, 0x01, 0x0F, 0x54, 0x02, 0,    0,    0x01, 0x80};
    for (const char* text : {"Ann", "SMTP", "ann@example.com"}) {
      for (const char* c = text; *c != '\0'; ++c) {
        bytes.push_back(static_cast<std::uint8_t>(*c));
        bytes.push_back(0);
      }
      bytes.push_back(0);
      bytes.push_back(0);
    }
    return bytes;
  }();
  EXPECT_EQ(std::get<mapi::Binary>(id->data), expected);
  EXPECT_EQ(std::get<std::string>(mapi::FindProp(rows[0], mapi::PR_DISPLAY_NAME)->data), "Ann");
  EXPECT_EQ(std::get<mapi::Binary>(mapi::FindProp(rows[1], mapi::PR_ENTRYID)->data), kept);

  // Without an address there is nothing to resolve to, and no dialog to ask with.
  mapi::AdrList unresolvable = {{{mapi::PR_DISPLAY_NAME, std::string("Just A Name")}},
                                {{mapi::PR_EMAIL_ADDRESS, std::string("x@example.org")}}};
  // A row with only a name cannot be resolved, so the call returns MAPI_E_NOT_FOUND even with
  // MAPI_DIALOG set. The row that has an address still gets its ID.
  EXPECT_EQ(book->ResolveName(0, mapi::MAPI_DIALOG, u"Title", unresolvable),
            mapi::MAPI_E_NOT_FOUND);
  EXPECT_EQ(mapi::FindProp(unresolvable[0], mapi::PR_ENTRYID), nullptr);
  EXPECT_NE(mapi::FindProp(unresolvable[1], mapi::PR_ENTRYID), nullptr);
}

// The same RTF is written with and without STORE_UNCOMPRESSED_RTF. Each time, the stored header
// must name the matching type, and decompressing must give the RTF back unchanged.
TEST_F(LibraryTest, CompressedRtfStreamAndSync) {
  auto session = LogonEx();
  auto message = OutboxMessage(session);
  const std::string rtf = "{\\rtf1\\ansi\\ansicpg1252 Hello\\par W\\'f6rld}";
  for (const mapi::ULONG flags :
       {mapi::MAPI_MODIFY, mapi::MAPI_MODIFY | mapi::STORE_UNCOMPRESSED_RTF}) {
    WriteRtf(*message.get(), rtf, flags);
    const mapi::Binary stored = Binary(message, mapi::PR_RTF_COMPRESSED);
    ASSERT_GE(stored.size(), 16u);
    // Builds the 32-bit little-endian word from bytes 8 to 11. The cast on the top byte makes the
    // shift by 24 unsigned.
    const std::uint32_t type = stored[8] | stored[9] << 8 | stored[10] << 16 |
                               static_cast<std::uint32_t>(stored[11]) << 24;
    EXPECT_EQ(type, (flags & mapi::STORE_UNCOMPRESSED_RTF) != 0 ? outlook::rtf::kCompressedRtfMela
                                                                : outlook::rtf::kCompressedRtfLzfu);
    EXPECT_EQ(outlook::rtf::DecompressRtf(stored), rtf);
  }

  std::int32_t updated = -1;
  // RTFSync reports through `updated` whether it changed the message: 0 when told that the body
  // changed, 1 when told that the RTF changed. After the second call, PR_BODY_W holds the RTF's
  // text, with \par as CR LF and \'f6 read through code page 1252.
  ASSERT_EQ(m_library.RTFSync()(message.get(), mapi::RTF_SYNC_BODY_CHANGED, &updated), mapi::S_OK);
  EXPECT_EQ(updated, 0);
  ASSERT_EQ(m_library.RTFSync()(message.get(), mapi::RTF_SYNC_RTF_CHANGED, &updated), mapi::S_OK);
  EXPECT_EQ(updated, 1);
  mapi::PropRow values;
  message->GetProps({mapi::PR_BODY_W}, 0, values);
  EXPECT_EQ(platform::Utf16ToUtf8(std::get<std::u16string>(values[0].data)), "Hello\r\nWörld");

  // A message without RTF has nothing to sync.
  auto plain = OutboxMessage(session);
  ASSERT_EQ(m_library.RTFSync()(plain.get(), mapi::RTF_SYNC_RTF_CHANGED, &updated), mapi::S_OK);
  EXPECT_EQ(updated, 0);
}

// RTF that wraps HTML is saved as a two-part MIME message, the text part first and the HTML part
// second, each decoded here to UTF-8.
TEST_F(LibraryTest, RtfCarryingHtmlIsSavedAsHtml) {
  auto session = LogonEx();
  auto message = OutboxMessage(session);
  WriteRtf(*message.get(),
           outlook::rtf::EncapsulateHtmlInRtf("<p>Gr\xFC\xDF"
                                              "e</p>",
                                              1252),
           mapi::MAPI_MODIFY);
  ASSERT_EQ(message->SaveChanges(0), mapi::S_OK);
  // Saving writes exactly one file into the cur directory of the default maildir's Outbox.
  const auto files = FilesIn(DefaultMaildir() / ".Outbox/cur");
  ASSERT_EQ(files.size(), 1u);
  mime::TMimeMessage saved;
  saved.SourceLines() = mime::LineList::FromFile(files[0].string());
  saved.DecodeMessage();
  ASSERT_EQ(saved.RootPart().SubPartCount(), 2);
  mime::TMimePart& html = *saved.RootPart().SubPart(1);
  EXPECT_EQ(html.SubType(), "HTML");
  html.SetOutputCharset(mime::kCharsetUtf8);
  html.DecodePart();
  // substr ignores whatever follows the expected start of the decoded part.
  EXPECT_EQ(html.DecodedContent().substr(0, 14), "<p>Grüße</p>");
  mime::TMimePart& text = *saved.RootPart().SubPart(0);
  text.SetOutputCharset(mime::kCharsetUtf8);
  text.DecodePart();
  EXPECT_EQ(text.DecodedContent().substr(0, 7), "Grüße");
}

}  // namespace
}  // namespace qlx::providers::maildir::testing
