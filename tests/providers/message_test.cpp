// Messages saved by the provider: what lands on disk, read back by our MIME parser and by
// Python's mailbox module, flags, atomic delivery, rewriting, string code pages and the
// named-property marker that finds a message after a move.

#include "mime/message.h"

#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>

#include "flat_json.h"
#include "mail_program.h"
#include "platform/codepage.h"
#include "provider_fixture.h"
#include "providers/maildir/message.h"
#include "providers/maildir/message_props.h"

namespace qlx::providers::maildir::testing {
namespace {

using mime::TMimeMessage;
using mime::TMimePart;

// The property-set GUID that, paired with the name "NPR_LOCATE", identifies the named marker
// property; both sessions in the move test must pass the same GUID to get the same property id
// back.
const mapi::IID kMarkerSet = {
    0x060BAD7A, 0xAE76, 0x4E8E, {0xB2, 0xA5, 0xC7, 0x66, 0xD9, 0x6C, 0x9A, 0xEE}};

// Builds 3000 bytes from i * 7 % 256. Because 7 is odd, each run of 256 steps hits every byte
// value once, NUL and high bytes included. For example, i = 1 gives 7 and i = 37 gives 259 % 256 =
// 3. The length is not a multiple of 1024, so WriteStream sends blocks of 1024, 1024 and 952
// bytes.
std::string AllBytes() {
  std::string bytes;
  for (int i = 0; i < 3000; ++i) {
    bytes += static_cast<char>(i * 7 % 256);
  }
  return bytes;
}

// Turns the tag into its PT_UNICODE form and converts the UTF-8 text to UTF-16. Names such as
// "Grüße aus Köln" therefore reach the provider as wide strings, not as 8-bit strings that a code
// page would interpret.
mapi::PropValue Wide(mapi::PropTag tag, const std::string& utf8) {
  return {mapi::ChangePropType(tag, mapi::PT_UNICODE), platform::Utf8ToUtf16(utf8)};
}

// One recipient row with an SMTP address type. The tests expect type 1 to come out in To and type
// 2 in Cc.
mapi::PropRow Recipient(std::int32_t type, const std::string& name, const std::string& address) {
  return {{mapi::PR_RECIPIENT_TYPE, type},
          Wide(mapi::PR_DISPLAY_NAME, name),
          {mapi::PR_ADDRTYPE, std::string("SMTP")},
          Wide(mapi::PR_EMAIL_ADDRESS, address)};
}

// Writes through a property stream in 1024-byte blocks, the way the reader fills one.
void WriteStream(mapi::IMAPIProp& object, mapi::PropTag tag, const std::string& bytes) {
  // OpenProperty hands back an IUnknown; the IStream comes from QueryInterface. Because this
  // function returns void, an ASSERT failure here ends only this helper, and the calling test
  // carries on.
  mapi::ComPtr<mapi::IUnknown> opened;
  ASSERT_EQ(object.OpenProperty(tag, mapi::IID_IStream, 0, mapi::MAPI_CREATE | mapi::MAPI_MODIFY,
                                opened.Receive()),
            mapi::S_OK);
  mapi::ComPtr<mapi::IStream> stream;
  opened->QueryInterface(mapi::IID_IStream, reinterpret_cast<void**>(stream.Receive()));
  // Cuts the bytes into 1024-byte slices; substr clips the last one. A 12-byte body is a single
  // write, and an empty string makes no Write call at all.
  for (std::size_t pos = 0; pos < bytes.size(); pos += 1024) {
    const std::string block = bytes.substr(pos, 1024);
    mapi::ULONG written = 0;
    ASSERT_EQ(stream->Write(block.data(), static_cast<mapi::ULONG>(block.size()), &written),
              mapi::S_OK);
  }
  // Commit is what makes the streamed bytes the property's value. It comes before the owner's
  // SaveChanges, so the file is written with the data in it.
  ASSERT_EQ(stream->Commit(mapi::STGC_OVERWRITE), mapi::S_OK);
}

// Creates an attachment with attach method 1 and a wide long filename, streams its data, then
// saves it. The attachment test shows that only saved attachments count in Content().
void AddAttachment(mapi::IMessage& message, const std::string& name, const std::string& data) {
  mapi::ComPtr<mapi::IAttach> attachment;
  mapi::ULONG number = 0;
  ASSERT_EQ(message.CreateAttach(nullptr, 0, &number, attachment.Receive()), mapi::S_OK);
  attachment->SetProps(
      {{mapi::PR_ATTACH_METHOD, std::int32_t{1}}, Wide(mapi::PR_ATTACH_LONG_FILENAME, name)},
      nullptr);
  WriteStream(*attachment.get(), mapi::PR_ATTACH_DATA_BIN, data);
  // KEEP_OPEN_READWRITE keeps the attachment object open for writing after it is saved. The
  // message itself still needs its own SaveChanges before anything reaches disk.
  ASSERT_EQ(attachment->SaveChanges(mapi::KEEP_OPEN_READWRITE), mapi::S_OK);
}

class MessageTest : public ProviderTest {
 protected:
  // Each test gets a fresh logon and the default store. The Inbox is the receive folder for
  // "IPM.Note", so messages saved into m_inbox land directly under DefaultMaildir().
  void SetUp() override {
    m_session = Logon();
    m_store = OpenDefaultStore(m_session);
    mapi::EntryId inbox;
    m_store->GetReceiveFolder("IPM.Note", 0, inbox, nullptr);
    m_inbox = OpenFolder(m_store, inbox);
  }

  // Uses EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
  // value; on failure the caller gets an empty pointer.
  mapi::ComPtr<mapi::IMessage> NewMessage(const mapi::ComPtr<mapi::IMAPIFolder>& folder) {
    mapi::ComPtr<mapi::IMessage> message;
    EXPECT_EQ(folder->CreateMessage(nullptr, 0, message.Receive()), mapi::S_OK);
    return message;
  }

  // A received note as the reader's "Save in Outlook folder" writes it, saved into the Inbox.
  void SaveFullMessage() {
    // The sender and sent-representing pairs differ on purpose. The tests expect the represented
    // person in From and the sending assistant in the Sender header.
    auto message = NewMessage(m_inbox);
    message->SetProps(
        {{mapi::PR_MESSAGE_CLASS, std::string("IPM.Note")},
         Wide(mapi::PR_SUBJECT, "Grüße aus Köln"),
         {mapi::PR_CLIENT_SUBMIT_TIME, FileTimeOf(1709649000)},  // 2024-03-05 14:30 UTC
         Wide(mapi::PR_SENDER_NAME, "Assistant"),
         Wide(mapi::PR_SENDER_EMAIL_ADDRESS, "assistant@example.org"),
         Wide(mapi::PR_SENT_REPRESENTING_NAME, "Jürgen Boss"),
         Wide(mapi::PR_SENT_REPRESENTING_EMAIL_ADDRESS, "boss@example.org"),
         {mapi::PR_MESSAGE_FLAGS, std::int32_t{0}}},
        nullptr);
    // The length 12 must be given explicitly because the UTF-16LE bytes of "Hello\n" contain NULs.
    // Built from the literal alone, the std::string would stop at the first NUL and hold just "H".
    WriteStream(*message.get(), mapi::PR_BODY_W, std::string("H\0e\0l\0l\0o\0\n\0", 12));
    WriteStream(*message.get(), mapi::PR_HTML, "<p>Hello</p>");
    ASSERT_EQ(message->ModifyRecipients(
                  0, {Recipient(1, "Ann Example", "ann@example.com"),
                      Recipient(1, "bob@example.com", "bob@example.com"),
                      // Unresolved: the whole entry is the name.
                      Recipient(2, "\"Cc, Carl\" <carl@example.net>", "carl@example.net")}),
              mapi::S_OK);
    // A non-ASCII file name plus data covering every byte value, followed by a CRLF text file; the
    // readers expect them as the root's second and third parts, in this order.
    AddAttachment(*message.get(), "Bericht März.bin", AllBytes());
    AddAttachment(*message.get(), "notes.txt", "line one\r\nline two\r\n");
    // Saving the message is what writes the file into new/, since PR_MESSAGE_FLAGS is 0, meaning
    // unread.
    ASSERT_EQ(message->SaveChanges(mapi::KEEP_OPEN_READONLY), mapi::S_OK);
  }

  // sub is a Maildir subdirectory of the Inbox, one of "tmp", "new" or "cur".
  std::vector<std::filesystem::path> InboxFiles(const char* sub) {
    return FilesIn(DefaultMaildir() / sub);
  }

  // Every message of a Maildir folder as Python's mailbox module reads it.
  std::vector<FlatJson> PythonRead(const std::filesystem::path& folder) {
    // The script prints one JSON line per message, sorted by key. Attachments come out flattened
    // as name, hex, name, hex. Absent headers or bodies become empty strings or lists, so every
    // key the tests read with at() is present.
    const std::filesystem::path script = m_dir / "read.py";
    qlx::testing::WriteFile(script, R"(import email, email.policy, json, mailbox, sys
box = mailbox.Maildir(sys.argv[1], factory=None, create=False)
for key in sorted(box.keys()):
    info = box.get_message(key)
    msg = email.message_from_bytes(box.get_bytes(key), policy=email.policy.default)
    attachments = []
    for part in msg.iter_attachments():
        attachments += [part.get_filename() or '', part.get_payload(decode=True).hex()]
    text = msg.get_body(('plain',))
    html = msg.get_body(('html',))
    print(json.dumps({
        'subdir': info.get_subdir(), 'flags': info.get_flags(),
        'subject': str(msg['subject']), 'from': str(msg['from']),
        'sender': str(msg['sender'] or ''), 'date': str(msg['date']),
        'to': [str(a) for a in msg['to'].addresses] if msg['to'] else [],
        'cc': [str(a) for a in msg['cc'].addresses] if msg['cc'] else [],
        'text': text.get_content() if text else '', 'html': html.get_content() if html else '',
        'attachments': attachments}))
)");
    // The paths are wrapped in single quotes so that the shell passes each one as a single
    // argument.
    const std::string command = "python3 '" + script.string() + "' '" + folder.string() + "'";
    std::vector<FlatJson> messages;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
      ADD_FAILURE() << "python3 did not start";
      return messages;
    }
    char buffer[65536];
    // Each line that fgets returns is parsed as one message's object.
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
      messages.push_back(FlatJsonReader(buffer).Object());
    }
    // pclose gives the script's exit status. A Python exception, such as a folder that is not a
    // Maildir, makes it nonzero, and the test then fails.
    EXPECT_EQ(pclose(pipe), 0);
    return messages;
  }

  mapi::ComPtr<MaildirSession> m_session;
  mapi::ComPtr<mapi::IMsgStore> m_store;
  mapi::ComPtr<mapi::IMAPIFolder> m_inbox;
};

TEST_F(MessageTest, SavedMessageReadsBackThroughOurParser) {
  // With TZ set and tzset() called, the Date header is rendered in Berlin time. The submit time of
  // 14:30 UTC becomes 15:30 +0100, since March is still on standard time.
  ScopedEnv zone("TZ", "Europe/Berlin");
  tzset();
  SaveFullMessage();
  const auto files = InboxFiles("new");
  ASSERT_EQ(files.size(), 1u);
  TMimeMessage message;
  // The parser reads the file as lines. Setting the header charset to UTF-8 before DecodeMessage
  // makes the decoded headers come out as UTF-8, which lets them be compared with the UTF-8
  // literals below.
  message.SourceLines() = mime::LineList::FromFile(files[0].string());
  message.Header().SetCharset(mime::kCharsetUtf8);
  message.DecodeMessage();
  const auto& header = message.Header();
  EXPECT_EQ(header.Subject(), "Grüße aus Köln");
  EXPECT_EQ(header.From(), "Jürgen Boss <boss@example.org>");
  // An address whose display name equals the address comes back bare. Carl's unresolved entry
  // keeps its quoted name, comma included, as one address.
  EXPECT_EQ(header.To(),
            (std::vector<std::string>{"Ann Example <ann@example.com>", "bob@example.com"}));
  EXPECT_EQ(header.Cc(), std::vector<std::string>{"\"Cc, Carl\" <carl@example.net>"});
  // The submit time is UTC; the Date header gives it in the local zone.
  const std::string raw = qlx::testing::ReadFile(files[0]);
  EXPECT_NE(raw.find("Date: Tue, 05 Mar 2024 15:30:00 +0100"), std::string::npos) << raw;
  EXPECT_NE(raw.find("Sender: Assistant <assistant@example.org>"), std::string::npos);

  TMimePart& root = message.RootPart();
  // Expected layout: part 0 is a multipart/alternative holding the text and the HTML; parts 1 and
  // 2 are the attachments in the order they were added.
  ASSERT_EQ(root.SubPartCount(), 3);
  TMimePart& alternative = *root.SubPart(0);
  ASSERT_EQ(alternative.SubPartCount(), 2);
  TMimePart& text = *alternative.SubPart(0);
  // The output charset must be set before DecodePart, so that the content decodes to UTF-8.
  text.SetOutputCharset(mime::kCharsetUtf8);
  text.DecodePart();
  EXPECT_EQ(text.SubType(), "PLAIN");
  // Only the first 7 characters are compared, "Hello" followed by CRLF. The LF stored in PR_BODY_W
  // is expected as CRLF in the file.
  EXPECT_EQ(text.DecodedContent().substr(0, 7), "Hello\r\n");
  TMimePart& html = *alternative.SubPart(1);
  html.SetOutputCharset(mime::kCharsetUtf8);
  html.DecodePart();
  EXPECT_EQ(html.SubType(), "HTML");
  EXPECT_EQ(html.DecodedContent(), "<p>Hello</p>\r\n");
  TMimePart& binary = *root.SubPart(1);
  binary.SetOutputCharset(mime::kCharsetUtf8);
  // Only the part header is decoded here, which is enough for FileName. TransferDecoded undoes the
  // transfer encoding, so the bytes must equal AllBytes() exactly.
  binary.DecodePartHeader();
  EXPECT_EQ(binary.FileName(), "Bericht März.bin");
  EXPECT_EQ(binary.TransferDecoded(), AllBytes());
  TMimePart& notes = *root.SubPart(2);
  EXPECT_EQ(notes.FileName(), "notes.txt");
  EXPECT_EQ(notes.TransferDecoded(), "line one\r\nline two\r\n");
}

TEST_F(MessageTest, PythonMailboxReadsTheSavedMessage) {
  SaveFullMessage();
  const auto messages = PythonRead(DefaultMaildir());
  ASSERT_EQ(messages.size(), 1u);
  const FlatJson& message = messages[0];
  EXPECT_EQ(message.strings.at("subdir"), "new");
  // An empty flags string and the new/ subdirectory both follow from PR_MESSAGE_FLAGS being 0.
  EXPECT_EQ(message.strings.at("flags"), "");
  EXPECT_EQ(message.strings.at("subject"), "Grüße aus Köln");
  EXPECT_EQ(message.strings.at("from"), "Jürgen Boss <boss@example.org>");
  EXPECT_EQ(message.strings.at("sender"), "Assistant <assistant@example.org>");
  EXPECT_EQ(message.arrays.at("to"),
            (std::vector<std::string>{"Ann Example <ann@example.com>", "bob@example.com"}));
  EXPECT_EQ(message.arrays.at("cc"), std::vector<std::string>{"\"Cc, Carl\" <carl@example.net>"});
  // Python's view gives the text body with a bare LF and the HTML without the CRLF that our parser
  // returned.
  EXPECT_EQ(message.strings.at("text"), "Hello\n");
  EXPECT_EQ(message.strings.at("html"), "<p>Hello</p>");
  EXPECT_EQ(message.arrays.at("attachments"),
            (std::vector<std::string>{"Bericht März.bin", Hex(AllBytes()), "notes.txt",
                                      Hex("line one\r\nline two\r\n")}));
}

TEST_F(MessageTest, InlinePartsCharsetsAndThreadsReachTheFile) {
  auto message = NewMessage(m_inbox);
  message->SetProps(
      {Wide(mapi::PR_SUBJECT, "inline"),
       {mapi::PR_MESSAGE_FLAGS, std::int32_t{0}},
       {mapi::PR_INTERNET_MESSAGE_ID, std::string("<original@example.com>")},
       {mapi::PR_IN_REPLY_TO_ID, std::string("<parent@example.com>")},
       {mapi::PR_INTERNET_REFERENCES, std::string("<root@example.com> <parent@example.com>")}},
      nullptr);
  // HTML in the charset its own <meta> declares, as a message can carry it.
  WriteStream(*message.get(), mapi::PR_HTML,
              "<head><meta charset=\"iso-8859-1\"></head><p>Gr\xFC\xDF"
              "e</p><img src=\"cid:seal@x\">");
  struct Part {
    const char* name;
    const char* mimeTag;
    std::string data;
    const char* contentId;
  };
  // The PNG has a content id and is marked hidden, so it is expected inside multipart/related next
  // to the HTML. The text file has no content id, so it stays at the top level, keeping its own
  // declared charset.
  const Part parts[] = {
      {"seal.png", "image/png", "PNGDATA", "seal@x"},
      {"latin2.txt", "text/plain; charset=iso-8859-2", "\xB9\n", nullptr},
  };
  for (const Part& part : parts) {
    mapi::ComPtr<mapi::IAttach> attachment;
    mapi::ULONG number = 0;
    ASSERT_EQ(message->CreateAttach(nullptr, 0, &number, attachment.Receive()), mapi::S_OK);
    mapi::PropRow values = {{mapi::PR_ATTACH_METHOD, std::int32_t{1}},
                            Wide(mapi::PR_ATTACH_LONG_FILENAME, part.name),
                            {mapi::PR_ATTACH_MIME_TAG, std::string(part.mimeTag)}};
    if (part.contentId != nullptr) {
      values.push_back({mapi::PR_ATTACH_CONTENT_ID, std::string(part.contentId)});
      values.push_back({mapi::PR_ATTACHMENT_HIDDEN, true});
    }
    attachment->SetProps(values, nullptr);
    WriteStream(*attachment.get(), mapi::PR_ATTACH_DATA_BIN, part.data);
    ASSERT_EQ(attachment->SaveChanges(mapi::KEEP_OPEN_READWRITE), mapi::S_OK);
  }
  ASSERT_EQ(message->SaveChanges(mapi::KEEP_OPEN_READONLY), mapi::S_OK);

  const auto files = InboxFiles("new");
  ASSERT_EQ(files.size(), 1u);
  // The Python script is written into this test's scratch directory m_dir.
  const auto view = testing::ReadAsMailProgram(files[0], m_dir.Path());
  EXPECT_EQ(view.headers.strings.at("message-id"), "<original@example.com>");
  EXPECT_EQ(view.headers.strings.at("in-reply-to"), "<parent@example.com>");
  EXPECT_EQ(view.headers.strings.at("references"), "<root@example.com> <parent@example.com>");
  // The path records the nesting from the root downward: mixed, then alternative, then related,
  // then the HTML leaf.
  const auto html = view.Part("mixed/alternative/related/html");
  EXPECT_EQ(html.strings.at("charset"), "utf-8");
  EXPECT_NE(html.strings.at("content").find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(html.strings.at("content").find("Grüße"), std::string::npos);
  const auto seal = view.Part("mixed/alternative/related/png");
  // The content id was stored without angle brackets; the Content-ID header carries it with them.
  EXPECT_EQ(seal.strings.at("cid"), "<seal@x>");
  EXPECT_EQ(seal.strings.at("content"), Hex("PNGDATA"));
  const auto text = view.Part("mixed/plain");
  EXPECT_EQ(text.strings.at("charset"), "iso-8859-2");
  EXPECT_EQ(text.strings.at("content"), "š\n");

  // Opened again, the message gives the same properties back.
  mapi::ComPtr<mapi::IUnknown> object;
  mapi::ULONG type = 0;
  ASSERT_EQ(
      m_store->OpenEntry(Binary(message, mapi::PR_ENTRYID), nullptr, 0, &type, object.Receive()),
      mapi::S_OK);
  mapi::ComPtr<mapi::IMessage> reopened;
  object->QueryInterface(mapi::IID_IMessage, reinterpret_cast<void**>(reopened.Receive()));
  // The cast relies on the store handing back a MaildirMessage. Content() is read from the message
  // reopened from its file, so this checks what the file round trip preserves.
  const MessageContent content = static_cast<MaildirMessage*>(reopened.get())->Content();
  EXPECT_EQ(content.messageId, "<original@example.com>");
  EXPECT_EQ(content.references, "<root@example.com> <parent@example.com>");
  ASSERT_EQ(content.attachments.size(), 2u);
  // Attachments come back in the order they were created. The content id comes back without angle
  // brackets, and the hidden flag becomes inlinePart.
  EXPECT_EQ(content.attachments[0].contentId, "seal@x");
  EXPECT_TRUE(content.attachments[0].inlinePart);
  EXPECT_EQ(content.attachments[1].mimeType, "text/plain; charset=iso-8859-2");
}

TEST_F(MessageTest, MessageFlagsChooseNewOrCur) {
  struct Case {
    std::int32_t flags;
    const char* subdir;
    const char* maildirFlags;
    std::int32_t readBack;
  };
  // Unread messages go to new/ with no flags. Read ones go to cur/ with S, and adding UNSENT adds
  // D; Python lists the flag letters sorted, so the third case reads "DS". Reading the message
  // back must give the same MAPI flags.
  const Case cases[] = {
      {0, "new", "", 0},
      {static_cast<std::int32_t>(mapi::MSGFLAG_READ), "cur", "S",
       static_cast<std::int32_t>(mapi::MSGFLAG_READ)},
      {static_cast<std::int32_t>(mapi::MSGFLAG_READ | mapi::MSGFLAG_UNSENT), "cur", "DS",
       static_cast<std::int32_t>(mapi::MSGFLAG_READ | mapi::MSGFLAG_UNSENT)},
  };
  for (const Case& test : cases) {
    // The Sent folder is the ".Sent" Maildir subfolder of the default Maildir, so PythonRead is
    // pointed there.
    auto folder = OpenFolder(m_store, Binary(m_store, mapi::PR_IPM_SENTMAIL_ENTRYID));
    auto message = NewMessage(folder);
    message->SetProps({{mapi::PR_MESSAGE_FLAGS, test.flags}}, nullptr);
    ASSERT_EQ(message->SaveChanges(0), mapi::S_OK);
    const auto read = PythonRead(DefaultMaildir() / ".Sent");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].strings.at("subdir"), test.subdir) << test.flags;
    EXPECT_EQ(read[0].strings.at("flags"), test.maildirFlags) << test.flags;

    mapi::ComPtr<mapi::IUnknown> object;
    mapi::ULONG type = 0;
    ASSERT_EQ(
        m_store->OpenEntry(Binary(message, mapi::PR_ENTRYID), nullptr, 0, &type, object.Receive()),
        mapi::S_OK);
    mapi::ComPtr<mapi::IMessage> reopened;
    object->QueryInterface(mapi::IID_IMessage, reinterpret_cast<void**>(reopened.Receive()));
    mapi::PropRow values;
    reopened->GetProps({mapi::PR_MESSAGE_FLAGS}, 0, values);
    EXPECT_EQ(std::get<std::int32_t>(values[0].data), test.readBack);
    // Deleting the message at the end of each case keeps the next case's read to exactly one
    // message.
    folder->DeleteMessages({Binary(message, mapi::PR_ENTRYID)}, 0, nullptr, 0);
  }
}

TEST_F(MessageTest, DeliveryLeavesNoHalfMessages) {
  auto message = NewMessage(m_inbox);
  message->SetProps({{mapi::PR_MESSAGE_FLAGS, std::int32_t{0}}}, nullptr);
  // 256 KiB is well above the 64 KiB file-size limit set below, so the write is sure to fail part
  // way through.
  AddAttachment(*message.get(), "big.bin", std::string(256 * 1024, 'x'));

  // A write that fails half way (the file size limit) leaves nothing in tmp/ or new/.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // SIGXFSZ is ignored so that going over the limit makes the write fail with an error, instead of
  // the signal killing the test process.
  auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 64 * 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  const mapi::HRESULT failed = message->SaveChanges(0);
  // The limit and the handler are restored right after the save and before any EXPECT, so the rest
  // of the test and gtest's own output are not cut short.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(failed, mapi::MAPI_E_NOT_ENOUGH_DISK);
  EXPECT_TRUE(InboxFiles("tmp").empty());
  EXPECT_TRUE(InboxFiles("new").empty());

  // A rename that fails (new/ is no directory) takes its file out of tmp/ again.
  std::filesystem::remove(DefaultMaildir() / "new");
  qlx::testing::WriteFile(DefaultMaildir() / "new", "");
  const mapi::HRESULT renameFailed = message->SaveChanges(0);
  EXPECT_TRUE(mapi::Failed(renameFailed));
  EXPECT_TRUE(InboxFiles("tmp").empty());
  // The failure's account names the file and the operating system's reason.
  mapi::MapiError error;
  ASSERT_EQ(message->GetLastError(renameFailed, 0, error), mapi::S_OK);
  EXPECT_NE(error.error.find((DefaultMaildir() / "new").string()), std::string::npos)
      << error.error;
  EXPECT_NE(error.error.find(std::strerror(ENOTDIR)), std::string::npos) << error.error;
  // GetLastError answers only for the code of the last failure; asking about any other code yields
  // MAPI_E_NO_SUPPORT.
  EXPECT_EQ(message->GetLastError(mapi::MAPI_E_CALL_FAILED, 0, error), mapi::MAPI_E_NO_SUPPORT);
  std::filesystem::remove(DefaultMaildir() / "new");
  std::filesystem::create_directory(DefaultMaildir() / "new");

  // The same message object saves normally after both failures once new/ is a directory again.
  ASSERT_EQ(message->SaveChanges(0), mapi::S_OK);
  EXPECT_TRUE(InboxFiles("tmp").empty());
  EXPECT_EQ(InboxFiles("new").size(), 1u);
}

TEST_F(MessageTest, AFolderGoneFromDiskIsNamedByItsPath) {
  auto sent = OpenFolder(m_store, Binary(m_store, mapi::PR_IPM_SENTMAIL_ENTRYID));
  auto message = NewMessage(sent);
  // The folder object stays open while its directory is removed from under it.
  std::filesystem::remove_all(DefaultMaildir() / ".Sent");
  const mapi::HRESULT saved = message->SaveChanges(0);
  EXPECT_EQ(saved, mapi::MAPI_E_NOT_FOUND);
  mapi::MapiError error;
  ASSERT_EQ(message->GetLastError(saved, 0, error), mapi::S_OK);
  // The expected message text is the folder path, a colon and a space, then the operating system's
  // text for ENOENT.
  EXPECT_NE(error.error.find((DefaultMaildir() / ".Sent").string() + ": " + std::strerror(ENOENT)),
            std::string::npos)
      << error.error;

  mapi::ComPtr<mapi::IUnknown> object;
  mapi::ULONG type = 0;
  const mapi::HRESULT opened = m_store->OpenEntry(Binary(sent, mapi::PR_ENTRYID), nullptr,
                                                  mapi::MAPI_MODIFY, &type, object.Receive());
  EXPECT_EQ(opened, mapi::MAPI_E_INVALID_OBJECT);
  ASSERT_EQ(m_store->GetLastError(opened, 0, error), mapi::S_OK);
  EXPECT_NE(error.error.find((DefaultMaildir() / ".Sent").string()), std::string::npos)
      << error.error;
}

TEST_F(MessageTest, SavingAgainRewritesInPlace) {
  auto message = NewMessage(m_inbox);
  message->SetProps(
      {{mapi::PR_SUBJECT, std::string("first")}, {mapi::PR_MESSAGE_FLAGS, std::int32_t{0}}},
      nullptr);
  ASSERT_EQ(message->SaveChanges(mapi::KEEP_OPEN_READWRITE), mapi::S_OK);
  const auto first = InboxFiles("new");
  ASSERT_EQ(first.size(), 1u);
  // Kept open read-only, it takes no more changes.
  ASSERT_EQ(message->SaveChanges(mapi::KEEP_OPEN_READONLY), mapi::S_OK);
  EXPECT_EQ(message->SetProps({{mapi::PR_SUBJECT, std::string("no")}}, nullptr),
            mapi::MAPI_E_NO_ACCESS);

  mapi::ComPtr<mapi::IUnknown> object;
  mapi::ULONG type = 0;
  ASSERT_EQ(m_store->OpenEntry(Binary(message, mapi::PR_ENTRYID), nullptr, mapi::MAPI_MODIFY, &type,
                               object.Receive()),
            mapi::S_OK);
  mapi::ComPtr<mapi::IMessage> reopened;
  object->QueryInterface(mapi::IID_IMessage, reinterpret_cast<void**>(reopened.Receive()));
  // Setting MSGFLAG_READ moves the file from new/ to cur/ on save. Its name stays the same apart
  // from the ":2,S" info suffix, so "abc" becomes "abc:2,S".
  reopened->SetProps({{mapi::PR_SUBJECT, std::string("second")},
                      {mapi::PR_MESSAGE_FLAGS, static_cast<std::int32_t>(mapi::MSGFLAG_READ)}},
                     nullptr);
  ASSERT_EQ(reopened->SaveChanges(0), mapi::S_OK);
  EXPECT_TRUE(InboxFiles("new").empty());
  const auto second = InboxFiles("cur");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].filename().string(), first[0].filename().string() + ":2,S");
  EXPECT_NE(qlx::testing::ReadFile(second[0]).find("Subject: second"), std::string::npos);

  // Deleted meanwhile: the old object cannot bring it back.
  m_inbox->DeleteMessages({Binary(message, mapi::PR_ENTRYID)}, 0, nullptr, 0);
  EXPECT_EQ(reopened->SaveChanges(0), mapi::MAPI_E_OBJECT_DELETED);
  EXPECT_TRUE(InboxFiles("cur").empty());
}

TEST_F(MessageTest, EightBitStringsFollowTheMessageCodePage) {
  struct Case {
    int systemCodePage;
    std::int32_t internetCpid;  // 0: not set
    std::string subject;
    std::string expected;
  };
  // An 8-bit subject is read in PR_INTERNET_CPID's code page when one is set, and otherwise in the
  // system code page. For example, bytes 9A E8 read as "šč" under 1250, while 65001 takes the
  // bytes as UTF-8.
  const Case cases[] = {
      {1252, 0, "Caf\xE9", "Café"},       // system code page
      {1252, 1250, "\x9A\xE8", "šč"},     // the message's own code page
      {0, 65001, "Caf\xC3\xA9", "Café"},  // UTF-8 by code page number
  };
  for (const Case& test : cases) {
    platform::SetSystemCodePage(test.systemCodePage);
    auto message = NewMessage(m_inbox);
    // The code page is set in its own call, before the subject arrives.
    if (test.internetCpid != 0) {
      message->SetProps({{mapi::PR_INTERNET_CPID, test.internetCpid}}, nullptr);
    }
    message->SetProps({{mapi::PR_SUBJECT, test.subject}}, nullptr);
    EXPECT_EQ(static_cast<MaildirMessage*>(message.get())->Content().subject, test.expected);
    mapi::PropRow values;
    // Asking for the PT_UNICODE form of the subject must give the same converted text that
    // Content() gives.
    message->GetProps({mapi::ChangePropType(mapi::PR_SUBJECT, mapi::PT_UNICODE)}, 0, values);
    EXPECT_EQ(platform::Utf16ToUtf8(std::get<std::u16string>(values[0].data)), test.expected);
  }
  // The system code page is set back to 0 so that later tests do not run under the last case's
  // code page.
  platform::SetSystemCodePage(0);
}

TEST_F(MessageTest, HtmlBytesCharsetRule) {
  struct Case {
    std::string html;
    mime::CharsetId messageCharset;
    std::string expected;
  };
  // Cases: valid UTF-8 is kept as it is; other bytes are read in the message charset; a <meta>
  // charset in the HTML wins over the message charset; pure ASCII passes through whatever the
  // charset.
  const Case cases[] = {
      {"<p>Gr\xC3\xBC\xC3\x9F"
       "e</p>",
       mime::kCharsetWindows1252, "<p>Grüße</p>"},  // UTF-8
      {"<p>Gr\xFC\xDF"
       "e</p>",
       mime::kCharsetWindows1252, "<p>Grüße</p>"},  // code page
      {"<meta charset=\"iso-8859-2\"><p>\xB9</p>", mime::kCharsetWindows1252,
       "<meta charset=\"iso-8859-2\"><p>š</p>"},  // declared
      {"<p>plain</p>", mime::kCharsetWindows1250, "<p>plain</p>"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(HtmlBytesAsUtf8(test.html, test.messageCharset), test.expected) << test.html;
  }

  // HTML alone still gets a plain-text alternative.
  auto message = NewMessage(m_inbox);
  // With only HTML written, Content() must derive a text body. The entity &amp; must come out as a
  // plain "&".
  WriteStream(*message.get(), mapi::PR_HTML, "<p>One</p><p>Two &amp; three</p>");
  const MessageContent content = static_cast<MaildirMessage*>(message.get())->Content();
  ASSERT_TRUE(content.textBody);
  EXPECT_NE(content.textBody->find("Two & three"), std::string::npos);
}

TEST_F(MessageTest, NamedMarkerFindsTheMessageMovedToDrafts) {
  auto outbox = OpenFolder(m_store, Binary(m_store, mapi::PR_IPM_OUTBOX_ENTRYID));
  auto drafts = OpenFolder(m_store, Binary(m_inbox, mapi::PR_IPM_DRAFTS_ENTRYID));
  auto message = NewMessage(outbox);
  std::vector<mapi::PropTag> tags;
  // MAPI_CREATE lets the name get a new id. The tag returned has an id in the named-property range
  // from 0x8000 up and no type, so a type is given before it is used.
  ASSERT_EQ(message->GetIDsFromNames({{kMarkerSet, u"NPR_LOCATE"}}, mapi::MAPI_CREATE, tags),
            mapi::S_OK);
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_GE(mapi::PropId(tags[0]), 0x8000);
  EXPECT_EQ(mapi::PropType(tags[0]), mapi::PT_UNSPECIFIED);
  const mapi::PropTag marker = mapi::ChangePropType(tags[0], mapi::PT_STRING8);
  const std::string text = "2024-03-05 14:30:00-00000000ABCDEF";
  message->SetProps({{mapi::PR_SUBJECT, std::string("moved")}, {marker, text}}, nullptr);
  ASSERT_EQ(message->SaveChanges(mapi::KEEP_OPEN_READWRITE), mapi::S_OK);
  // The move from Outbox to Drafts must leave nothing behind in the Outbox's cur/.
  ASSERT_EQ(outbox->CopyMessages({Binary(message, mapi::PR_ENTRYID)}, nullptr, drafts.get(), 0,
                                 nullptr, mapi::MESSAGE_MOVE),
            mapi::S_OK);
  EXPECT_TRUE(FilesIn(DefaultMaildir() / ".Outbox/cur").empty());

  // A later session finds the same id for the name, and the message by its marker.
  auto session = Logon();
  auto store = OpenDefaultStore(session);
  std::vector<mapi::PropTag> again;
  store->GetIDsFromNames({{kMarkerSet, u"NPR_LOCATE"}}, 0, again);
  // A new session must map the same GUID and name to the same tag, so the mapping must persist
  // beyond the first session.
  ASSERT_EQ(again, tags);
  auto laterDrafts = OpenFolder(store, Binary(m_inbox, mapi::PR_IPM_DRAFTS_ENTRYID));
  mapi::ComPtr<mapi::IMAPITable> table;
  ASSERT_EQ(laterDrafts->GetContentsTable(0, table.Receive()), mapi::S_OK);
  table->SetColumns({mapi::PR_ENTRYID, mapi::PR_SUBJECT, marker}, 0);
  // FL_FULLSTRING with FL_IGNORECASE makes the lower-case hex in this value match the upper-case
  // hex stored in the marker; the prefix tried below must match nothing.
  mapi::ContentRestriction restriction{mapi::FL_FULLSTRING | mapi::FL_IGNORECASE,
                                       {marker, std::string("2024-03-05 14:30:00-00000000abcdef")}};
  ASSERT_EQ(table->Restrict(&restriction, 0), mapi::S_OK);
  mapi::RowSet rows;
  table->QueryRows(10, 0, rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::get<std::string>(rows[0][1].data), "moved");
  EXPECT_EQ(std::get<std::string>(rows[0][2].data), text);
  restriction.value.data = std::string("2024-03-05 14:30:00");  // not the full string
  table->Restrict(&restriction, 0);
  table->QueryRows(10, 0, rows);
  EXPECT_TRUE(rows.empty());

  // Opened read-write from the row, the marker is deleted and the message rewritten without it.
  table->Restrict(nullptr, 0);
  table->QueryRows(10, 0, rows);
  ASSERT_EQ(rows.size(), 1u);
  mapi::ComPtr<mapi::IUnknown> object;
  mapi::ULONG type = 0;
  // The entry id read from the table row must open the moved message with MAPI_MODIFY.
  ASSERT_EQ(store->OpenEntry(std::get<mapi::Binary>(rows[0][0].data), nullptr, mapi::MAPI_MODIFY,
                             &type, object.Receive()),
            mapi::S_OK);
  mapi::ComPtr<mapi::IMessage> moved;
  object->QueryInterface(mapi::IID_IMessage, reinterpret_cast<void**>(moved.Receive()));
  moved->DeleteProps({marker}, nullptr);
  // After the marker is deleted, the save rewrites the file in Drafts' cur/, and the property's
  // name must no longer appear in it.
  ASSERT_EQ(moved->SaveChanges(mapi::KEEP_OPEN_READWRITE), mapi::S_OK);
  const auto files = FilesIn(DefaultMaildir() / ".Drafts/cur");
  ASSERT_EQ(files.size(), 1u);
  const std::string raw = qlx::testing::ReadFile(files[0]);
  EXPECT_EQ(raw.find("NPR_LOCATE"), std::string::npos);
  EXPECT_NE(raw.find("Subject: moved"), std::string::npos);
}

TEST_F(MessageTest, AttachmentTableAndDeleting) {
  auto message = NewMessage(m_inbox);
  AddAttachment(*message.get(), "a.txt", "A");
  AddAttachment(*message.get(), "b.txt", "B");
  mapi::ComPtr<mapi::IMAPITable> table;
  ASSERT_EQ(message->GetAttachmentTable(0, table.Receive()), mapi::S_OK);
  table->SetColumns({mapi::PR_ATTACH_NUM}, 0);
  std::int32_t sought = 0;
  // Seeks to the first row so that QueryRows returns the first attachment's number.
  table->SeekRow(mapi::IMAPITable::BOOKMARK_BEGINNING, 0, &sought);
  mapi::RowSet rows;
  table->QueryRows(1, 0, rows);
  ASSERT_EQ(rows.size(), 1u);
  const auto first = static_cast<mapi::ULONG>(std::get<std::int32_t>(rows[0][0].data));
  EXPECT_EQ(message->DeleteAttach(first, 0, nullptr, 0), mapi::S_OK);
  // A second delete of the same number finds nothing, so attachment numbers are not reused for
  // this lookup.
  EXPECT_EQ(message->DeleteAttach(first, 0, nullptr, 0), mapi::MAPI_E_NOT_FOUND);
  const MessageContent content = static_cast<MaildirMessage*>(message.get())->Content();
  ASSERT_EQ(content.attachments.size(), 1u);
  EXPECT_EQ(content.attachments[0].fileName, "b.txt");
  // No PR_ATTACH_MIME_TAG was set, so the mime type stays empty.
  EXPECT_EQ(content.attachments[0].mimeType, "");

  // A created attachment that is never saved does not count.
  mapi::ComPtr<mapi::IAttach> unsaved;
  // Passing nullptr for the number is accepted. The attachment is never saved, so the count stays
  // at one.
  message->CreateAttach(nullptr, 0, nullptr, unsaved.Receive());
  EXPECT_EQ(static_cast<MaildirMessage*>(message.get())->Content().attachments.size(), 1u);
}

TEST_F(MessageTest, OpenPropertyAnswers) {
  auto message = NewMessage(m_inbox);
  mapi::ComPtr<mapi::IUnknown> stream;
  // Each call tests one refusal in turn: MAPI_MODIFY without MAPI_CREATE on a property that does
  // not exist gives NOT_FOUND; an interface other than IStream is refused; an untyped tag is an
  // invalid argument; an integer property cannot be opened as a stream.
  EXPECT_EQ(message->OpenProperty(mapi::PR_BODY, mapi::IID_IStream, 0, mapi::MAPI_MODIFY,
                                  stream.Receive()),
            mapi::MAPI_E_NOT_FOUND);
  EXPECT_EQ(message->OpenProperty(mapi::PR_BODY, mapi::IID_IMessage, 0, mapi::MAPI_CREATE,
                                  stream.Receive()),
            mapi::MAPI_E_INTERFACE_NOT_SUPPORTED);
  EXPECT_EQ(message->OpenProperty(mapi::ChangePropType(mapi::PR_BODY, mapi::PT_UNSPECIFIED),
                                  mapi::IID_IStream, 0, mapi::MAPI_CREATE, stream.Receive()),
            mapi::E_INVALIDARG);
  EXPECT_EQ(message->OpenProperty(mapi::PR_MESSAGE_FLAGS, mapi::IID_IStream, 0, mapi::MAPI_CREATE,
                                  stream.Receive()),
            mapi::MAPI_E_NO_SUPPORT);
  // The provider does not implement message submission, so SubmitMessage returns
  // MAPI_E_NO_SUPPORT.
  EXPECT_EQ(message->SubmitMessage(0), mapi::MAPI_E_NO_SUPPORT);
}

}  // namespace
}  // namespace qlx::providers::maildir::testing
