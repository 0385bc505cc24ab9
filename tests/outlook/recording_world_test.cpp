// The recording provider's world where its behaviour is not plain from the call: injected
// results, entry ids, streams, moves, tables, the address book and the scripted form.

#include <gtest/gtest.h>

#include <chrono>

#include "outlook/mapi/entry_points.h"
#include "recording_provider/provider_recorder.h"
#include "recording_provider/typical_world.h"

namespace qlx::outlook::testing {
namespace {

using namespace typical;

// Property set of the named marker property; the move test expects its printed form in the
// GetIDsFromNames log entry.
const mapi::IID kMarkerSet = {
    0x060BAD7A, 0xAE76, 0x4E8E, {0xB2, 0xA5, 0xC7, 0x66, 0xD9, 0x6C, 0x9A, 0xEE}};

// Each test gets its own recorder over a fresh TypicalWorld and a logged-on session; tests open
// the store themselves through OpenStore, and OpenFolder and NewMessage need it opened first.
class RecordingWorld : public ::testing::Test {
 protected:
  // The world is replaced before MAPILogonEx because a test describes it before logon; session is
  // then the session every test starts from.
  RecordingWorld() : recorder(FullProvider()) {
    recorder->world = TypicalWorld();
    EXPECT_EQ(
        recorder.Function<mapi::MAPILogonExFn>("MAPILogonEx")(0, "", "", 0, session.Receive()),
        mapi::S_OK);
  }
  // Test-body locals are already gone when TearDown runs, so once store and session are released
  // every provider object a test was handed must be released too, or liveObjects stays above zero.
  void TearDown() override {
    store.Reset();
    session.Reset();
    EXPECT_EQ(recorder->liveObjects, 0);
  }

  // A failed open is reported through EXPECT and the caller receives an empty pointer, so the test
  // goes on rather than stopping here.
  mapi::ComPtr<mapi::IMsgStore> OpenStore(const mapi::EntryId& id = kDefaultStore) {
    mapi::ComPtr<mapi::IMsgStore> opened;
    EXPECT_EQ(session->OpenMsgStore(0, id, &mapi::IID_IMsgStore, mapi::MDB_WRITE, opened.Receive()),
              mapi::S_OK);
    return opened;
  }
  // Goes through the fixture's store, so OpenStore must have been assigned to store first. Attach
  // takes over the reference OpenEntry gave without adding one, and the cast relies on the
  // reported type being MAPI_FOLDER.
  mapi::ComPtr<mapi::IMAPIFolder> OpenFolder(const mapi::EntryId& id) {
    mapi::ULONG type = 0;
    mapi::IUnknown* object = nullptr;
    EXPECT_EQ(store->OpenEntry(id, nullptr, mapi::MAPI_MODIFY, &type, &object), mapi::S_OK);
    EXPECT_EQ(type, mapi::MAPI_FOLDER);
    return mapi::ComPtr<mapi::IMAPIFolder>::Attach(static_cast<mapi::IMAPIFolder*>(object));
  }
  // The folder is held only for this statement; the message comes back unsaved, so contents tables
  // do not list it until SaveChanges.
  mapi::ComPtr<mapi::IMessage> NewMessage(const mapi::EntryId& folderId) {
    mapi::ComPtr<mapi::IMessage> message;
    EXPECT_EQ(OpenFolder(folderId)->CreateMessage(nullptr, 0, message.Receive()), mapi::S_OK);
    return message;
  }
  // Asks for 100 rows, more than any table here holds, so it reads from the cursor to the end and
  // leaves the cursor there; a second call returns nothing.
  static mapi::RowSet AllRows(mapi::IMAPITable* table) {
    mapi::RowSet rows;
    EXPECT_EQ(table->QueryRows(100, 0, rows), mapi::S_OK);
    return rows;
  }
  // The GetProps result is ignored: a missing property still comes back as one value whose data is
  // a PropError, which tests compare against.
  static mapi::PropData Get(mapi::IMAPIProp* object, mapi::PropTag tag) {
    mapi::PropRow values;
    object->GetProps({tag}, 0, values);
    return values.at(0).data;
  }

  // Declared first so it is built before and destroyed after the session and store that come from
  // it.
  ProviderRecorder recorder;
  mapi::ComPtr<mapi::IMAPISession> session;
  mapi::ComPtr<mapi::IMsgStore> store;
};

// Shows how a result is chosen: an entry queued for the call is used once, then the standing
// result in results applies to each call, and with neither the world answers from its stores and
// their openResult.
TEST_F(RecordingWorld, QueuedResultsComeFirstThenTheStandingResultThenTheWorld) {
  // Clears the logon's entries so the check at the end sees only the four OpenMsgStore calls.
  recorder->calls.clear();
  recorder->queued["IMAPISession::OpenMsgStore"] = {mapi::MAPI_E_UNKNOWN_FLAGS};
  recorder->results["IMAPISession::OpenMsgStore"] = mapi::MAPI_W_ERRORS_RETURNED;
  // MDB_WRITE with MDB_ONLINE is logged as 0x00000104 and MDB_WRITE alone as 0x00000004, as the
  // expected calls show.
  const mapi::ULONG online = mapi::MDB_WRITE | mapi::MDB_ONLINE;
  // The queued failure is used up here, so the next call falls through to the standing warning.
  EXPECT_EQ(session->OpenMsgStore(0, kDefaultStore, nullptr, online, store.Receive()),
            mapi::MAPI_E_UNKNOWN_FLAGS);
  EXPECT_FALSE(store);
  // An injected warning still opens the store.
  EXPECT_EQ(session->OpenMsgStore(0, kDefaultStore, nullptr, mapi::MDB_WRITE, store.Receive()),
            mapi::MAPI_W_ERRORS_RETURNED);
  EXPECT_TRUE(store);
  recorder->results.clear();
  // With no injected result, an id that no store has is not found.
  EXPECT_EQ(session->OpenMsgStore(0, {0x99}, nullptr, 0, store.Receive()), mapi::MAPI_E_NOT_FOUND);
  // FindStore returns a pointer into world.stores, so setting openResult changes what the next
  // OpenMsgStore on that store answers.
  recorder->world.FindStore(kArchiveStore)->openResult = mapi::E_ACCESSDENIED;
  EXPECT_EQ(session->OpenMsgStore(0, kArchiveStore, nullptr, 0, store.Receive()),
            mapi::E_ACCESSDENIED);
  EXPECT_FALSE(store);
  // Every call is logged with its arguments, including those answered by an injected result or a
  // failure; a null IID prints as null.
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{
                                 "IMAPISession::OpenMsgStore(0,<A1>,null,0x00000104)",
                                 "IMAPISession::OpenMsgStore(0,<A1>,null,0x00000004)",
                                 "IMAPISession::OpenMsgStore(0,<99>,null,0x00000000)",
                                 "IMAPISession::OpenMsgStore(0,<A2>,null,0x00000000)",
                             }));
}

// OpenEntry on the default store finds folders of either store, the seeded message and, for an
// empty id, the store's root; the type and result set on a FolderSpec override what the world
// would report.
TEST_F(RecordingWorld, OpenEntryGivesFoldersMessagesOrTheRoot) {
  recorder->world.FindFolder(kProjects)->objectType = mapi::MAPI_MESSAGE;
  recorder->world.FindFolder(kNotes)->openResult = mapi::MAPI_E_NO_ACCESS;
  // AddMessage's reference is good only until the next add, so the entry id is copied out at once.
  const mapi::EntryId seeded = recorder->world.AddMessage(kInbox).entryId;
  struct Case {
    mapi::EntryId id;
    mapi::HRESULT result;
    mapi::ULONG type;
    mapi::EntryId opened;
  };
  const std::vector<Case> cases = {
      {kInbox, mapi::S_OK, mapi::MAPI_FOLDER, kInbox},
      {{}, mapi::S_OK, mapi::MAPI_FOLDER, kRoot},  // an empty id is the store's root
      {kArchiveOldMail, mapi::S_OK, mapi::MAPI_FOLDER, kArchiveOldMail},
      {kProjects, mapi::S_OK, mapi::MAPI_MESSAGE, kProjects},  // the type the test set
      {kNotes, mapi::MAPI_E_NO_ACCESS, 0, {}},
      {seeded, mapi::S_OK, mapi::MAPI_MESSAGE, seeded},
      {{0x99}, mapi::MAPI_E_NOT_FOUND, 0, {}},
  };
  store = OpenStore();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.id));
    // Starts at a value OpenEntry never reports, so the check sees that a failure writes 0.
    mapi::ULONG type = 77;
    mapi::IUnknown* object = nullptr;
    EXPECT_EQ(store->OpenEntry(c.id, nullptr, 0, &type, &object), c.result);
    EXPECT_EQ(type, c.type);
    // Cases without an opened id are failures, which must leave object null.
    if (c.opened.empty()) {
      EXPECT_EQ(object, nullptr);
      continue;
    }
    mapi::ComPtr<mapi::IMAPIProp> prop;
    // IMAPIProp is asked for because folders and messages both offer it, so PR_ENTRYID is read the
    // same way for each; the reference OpenEntry gave is then released, leaving prop's.
    ASSERT_EQ(object->QueryInterface(mapi::IID_IMAPIProp, reinterpret_cast<void**>(prop.Receive())),
              mapi::S_OK);
    object->Release();
    EXPECT_EQ(Get(prop.get(), mapi::PR_ENTRYID), mapi::PropData(c.opened));
  }
}

// Writes values of several types, then reads them back under other types and tags to show the
// string conversions, the values added on reading and the errors for absent ones.
TEST_F(RecordingWorld, PropsReadBackWithErrorsForMissingOnesAndConvertedStrings) {
  store = OpenStore();
  mapi::ComPtr<mapi::IMessage> message = NewMessage(kDrafts);
  recorder->calls.clear();
  using namespace std::chrono;
  // A FILETIME counts 100-nanosecond steps from its epoch, hence whole seconds since that epoch
  // times 10,000,000; the log prints the value back as a calendar time.
  const auto since1601 = sys_days(2026y / 12 / 12) + 14h - sys_days(1601y / 1 / 1);
  const mapi::FileTime time{static_cast<std::uint64_t>(duration_cast<seconds>(since1601).count()) *
                            10'000'000};
  EXPECT_EQ(message->SetProps({{mapi::PR_SUBJECT, std::string("Re: hi\r\n")},
                               {mapi::PR_BODY_W, u"Grüße"},
                               {mapi::PR_CREATION_TIME, time},
                               {mapi::PR_MESSAGE_FLAGS, std::int32_t{0}},
                               {mapi::PR_SEND_RICH_INFO, false},
                               {mapi::PR_HTML, mapi::Binary{0x01, 0xAB}}},
                              nullptr),
            mapi::S_OK);
  mapi::PropRow values;
  // The subject is asked for under the Unicode type (0x0037001F) and the body, written wide, under
  // its 8-bit tag. PR_MSG_STATUS was never written but is added as 0 on reading, and PR_ATTACH_NUM
  // is absent, which turns the result into MAPI_W_ERRORS_RETURNED.
  EXPECT_EQ(message->GetProps({0x0037001F, mapi::PR_BODY, mapi::PR_MSG_STATUS, mapi::PR_ATTACH_NUM},
                              0, values),
            mapi::MAPI_W_ERRORS_RETURNED);
  // The absent value keeps its id and takes type PT_ERROR, so 0x0E210003 comes back as 0x0E21000A.
  EXPECT_EQ(values, (mapi::PropRow{{0x0037001F, u"Re: hi\r\n"},
                                   {mapi::PR_BODY, std::string("Grüße")},
                                   {mapi::PR_MSG_STATUS, std::int32_t{0}},
                                   {0x0E21000A, mapi::PropError{mapi::MAPI_E_NOT_FOUND}}}));
  // SetProps is logged with each tag's written type: the subject as 0x0037001E, the body as
  // 0x1000001F.
  EXPECT_EQ(recorder->calls,
            (std::vector<std::string>{
                "IMessage::SetProps({0x0037001E='Re: hi\\r\\n',0x1000001F=u'Grüße',"
                "0x30070040=2026-12-12 14:00:00.000,0x0E070003=0,0x3A40000B=false,"
                "0x10130102=<01AB>})",
                "IMessage::GetProps([0x0037001F,0x1000001E,0x0E170003,0x0E210003],0x00000000)"}));
  // What was written, without what the store adds on reading.
  EXPECT_EQ(recorder->world.messages.at(0).props.size(), 6u);

  // propProblems makes SetProps refuse one tag with the given code while the other values go
  // through.
  recorder->propProblems[mapi::PR_SUBJECT] = mapi::MAPI_E_NO_ACCESS;
  std::vector<mapi::PropProblem> problems;
  // The call still returns S_OK: problems are reported per value in problems, and a refused value
  // leaves the old one in place, as the reads below show.
  EXPECT_EQ(message->SetProps({{mapi::PR_MESSAGE_FLAGS, std::int32_t{1}},
                               {mapi::PR_SUBJECT, std::string("refused")},
                               {0x80000000, std::string("a named id without its type")},
                               {mapi::PR_BODY, u"UTF-16 under an 8-bit tag"}},
                              &problems),
            mapi::S_OK);
  // Three of the four values fail: the refused subject at index 1, the untyped named id 0x80000000
  // and the UTF-16 text under the 8-bit PR_BODY at index 3; only PR_MESSAGE_FLAGS is stored.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].index, 1u);
  EXPECT_EQ(problems[0].code, mapi::MAPI_E_NO_ACCESS);
  EXPECT_EQ(problems[1].tag, 0x80000000u);
  EXPECT_EQ(problems[1].code, mapi::MAPI_E_INVALID_TYPE);
  EXPECT_EQ(problems[2].index, 3u);
  EXPECT_EQ(problems[2].code, mapi::MAPI_E_INVALID_TYPE);
  // The body and subject keep their earlier values, while the accepted flags change from 0 to 1.
  EXPECT_EQ(Get(message.get(), mapi::PR_BODY), mapi::PropData(std::string("Grüße")));
  EXPECT_EQ(Get(message.get(), mapi::PR_SUBJECT), mapi::PropData(std::string("Re: hi\r\n")));
  EXPECT_EQ(Get(message.get(), mapi::PR_MESSAGE_FLAGS), mapi::PropData(std::int32_t{1}));
}

// A stream opened on an attachment property collects writes and stores them only on Commit;
// SaveChanges is then recorded on the attachment.
TEST_F(RecordingWorld, PropertyStreamsFillTheirPropertyOnCommit) {
  store = OpenStore();
  mapi::ComPtr<mapi::IMessage> message = NewMessage(kDrafts);
  mapi::ComPtr<mapi::IAttach> attachment;
  // Starts at 9 so the check sees CreateAttach write 0, the first attachment's number.
  mapi::ULONG number = 9;
  ASSERT_EQ(message->CreateAttach(nullptr, 0, &number, attachment.Receive()), mapi::S_OK);
  EXPECT_EQ(number, 0u);

  mapi::IUnknown* object = nullptr;
  // OpenProperty refuses an absent property when MAPI_CREATE is not given, and the next call shows
  // it refusing IID_IMessage.
  EXPECT_EQ(attachment->OpenProperty(mapi::PR_ATTACH_DATA_BIN, mapi::IID_IStream, 0, 0, &object),
            mapi::MAPI_E_NOT_FOUND);  // absent and no MAPI_CREATE
  EXPECT_EQ(attachment->OpenProperty(mapi::PR_ATTACH_DATA_BIN, mapi::IID_IMessage, 0, 3, &object),
            mapi::MAPI_E_INTERFACE_NOT_SUPPORTED);
  ASSERT_EQ(attachment->OpenProperty(mapi::PR_ATTACH_DATA_BIN, mapi::IID_IStream, 0,
                                     mapi::MAPI_CREATE | mapi::MAPI_MODIFY, &object),
            mapi::S_OK);
  auto stream = mapi::ComPtr<mapi::IStream>::Attach(static_cast<mapi::IStream*>(object));
  // 2500 bytes in 1024-byte steps make three writes of 1024, 1024 and 452, the sizes the stream
  // record expects.
  const mapi::Binary data(2500, 0x5A);
  for (std::size_t at = 0; at < data.size(); at += 1024) {
    const auto size = static_cast<mapi::ULONG>(std::min<std::size_t>(1024, data.size() - at));
    mapi::ULONG written = 0;
    EXPECT_EQ(stream->Write(data.data() + at, size, &written), mapi::S_OK);
    EXPECT_EQ(written, size);
  }
  // Before Commit the written bytes are held by the stream, not by the attachment.
  EXPECT_EQ(
      FindValue(recorder->world.messages.at(0).attachments.at(0).props, mapi::PR_ATTACH_DATA_BIN),
      nullptr);
  EXPECT_EQ(stream->Commit(mapi::STGC_DEFAULT), mapi::S_OK);
  EXPECT_EQ(attachment->SaveChanges(mapi::KEEP_OPEN_READWRITE), mapi::S_OK);

  const AttachmentRecord& record = recorder->world.messages.at(0).attachments.at(0);
  // The record holds only the committed property; PR_ATTACH_NUM is added when read, not stored.
  EXPECT_EQ(record.props, (mapi::PropRow{{mapi::PR_ATTACH_DATA_BIN, data}}));
  EXPECT_EQ(record.saveFlags, std::vector<mapi::ULONG>{mapi::KEEP_OPEN_READWRITE});
  ASSERT_EQ(recorder->streams.size(), 1u);
  // The owner names the message's entry id and the attachment number.
  EXPECT_EQ(recorder->streams[0].owner, "attach<4D0001#0>");
  EXPECT_EQ(recorder->streams[0].writeSizes, (std::vector<mapi::ULONG>{1024, 1024, 452}));
  // STGC_DEFAULT is logged as 0.
  EXPECT_EQ(recorder->streams[0].commitFlags, std::vector<mapi::ULONG>{0});
  EXPECT_EQ(recorder->CallsOf("IStream::"),
            (std::vector<std::string>{"IStream::Write(1024)", "IStream::Write(1024)",
                                      "IStream::Write(452)", "IStream::Commit(0x00000000)"}));
}

// The property stays unset after a write to the wrapper and holds the RTF text itself once the
// wrapper commits; committing the inner stream afterwards changes nothing.
TEST_F(RecordingWorld, WrappedRtfReachesTheCompressedPropertyWhenTheWrapperCommits) {
  store = OpenStore();
  mapi::ComPtr<mapi::IMessage> message = NewMessage(kDrafts);
  mapi::IUnknown* object = nullptr;
  ASSERT_EQ(message->OpenProperty(mapi::PR_RTF_COMPRESSED, mapi::IID_IStream, 0,
                                  mapi::MAPI_CREATE | mapi::MAPI_MODIFY, &object),
            mapi::S_OK);
  auto compressed = mapi::ComPtr<mapi::IStream>::Attach(static_cast<mapi::IStream*>(object));
  mapi::ComPtr<mapi::IStream> wrapper;
  auto* wrap = recorder.Function<mapi::WrapCompressedRTFStreamFn>("WrapCompressedRTFStream");
  // MAPI_MODIFY with STORE_UNCOMPRESSED_RTF is logged as 0x00008001, and the wrapped stream is
  // described by its property tag.
  ASSERT_EQ(
      wrap(compressed.get(), mapi::MAPI_MODIFY | mapi::STORE_UNCOMPRESSED_RTF, wrapper.Receive()),
      mapi::S_OK);
  const std::string rtf = "{\\rtf1 hi}";
  // A null count pointer is accepted; the ten characters of rtf are logged as one write of 10.
  EXPECT_EQ(wrapper->Write(rtf.data(), static_cast<mapi::ULONG>(rtf.size()), nullptr), mapi::S_OK);
  EXPECT_EQ(FindValue(recorder->world.messages.at(0).props, mapi::PR_RTF_COMPRESSED), nullptr);
  EXPECT_EQ(wrapper->Commit(mapi::STGC_OVERWRITE), mapi::S_OK);
  EXPECT_EQ(Get(message.get(), mapi::PR_RTF_COMPRESSED),
            mapi::PropData(mapi::Binary(rtf.begin(), rtf.end())));
  EXPECT_EQ(compressed->Commit(mapi::STGC_OVERWRITE), mapi::S_OK);  // keeps the same bytes
  EXPECT_EQ(Get(message.get(), mapi::PR_RTF_COMPRESSED),
            mapi::PropData(mapi::Binary(rtf.begin(), rtf.end())));
  EXPECT_EQ(recorder->CallsOf("WrapCompressedRTFStream"),
            std::vector<std::string>{"WrapCompressedRTFStream(stream<0x10090102>,0x00008001)"});
  // The inner stream is record 0 and the wrapper record 1.
  ASSERT_EQ(recorder->streams.size(), 2u);
  EXPECT_TRUE(recorder->streams[1].wrapped);
  EXPECT_EQ(recorder->streams[1].writeSizes, std::vector<mapi::ULONG>{10});

  // rtfSyncUpdates is a queue of answers for RTFSync's updated flag: the single true is used by
  // the first call, and once the queue is empty the flag comes back 0.
  recorder->rtfSyncUpdates = {true};
  auto* sync = recorder.Function<mapi::RTFSyncFn>("RTFSync");
  std::int32_t updated = -1;
  EXPECT_EQ(sync(message.get(), mapi::RTF_SYNC_RTF_CHANGED, &updated), mapi::S_OK);
  EXPECT_EQ(updated, 1);
  EXPECT_EQ(sync(message.get(), mapi::RTF_SYNC_BODY_CHANGED, &updated), mapi::S_OK);
  EXPECT_EQ(updated, 0);  // the answers are used up
  EXPECT_EQ(recorder->CallsOf("RTFSync"),
            (std::vector<std::string>{"RTFSync(message<4D0001>,0x00000001)",
                                      "RTFSync(message<4D0001>,0x00000002)"}));
}

// A message made in the Outbox is listed only once saved, gets a marker through a named property,
// is moved to Drafts under a new id and is found there again by a content restriction on the
// marker.
TEST_F(RecordingWorld, AMovedMessageHasANewIdAndIsFoundByItsMarker) {
  store = OpenStore();
  mapi::ComPtr<mapi::IMAPIFolder> outbox = OpenFolder(kOutbox);
  mapi::ComPtr<mapi::IMAPIFolder> drafts = OpenFolder(kDrafts);
  mapi::ComPtr<mapi::IMessage> message;
  ASSERT_EQ(outbox->CreateMessage(nullptr, 0, message.Receive()), mapi::S_OK);
  mapi::ComPtr<mapi::IMAPITable> contents;
  ASSERT_EQ(outbox->GetContentsTable(0, contents.Receive()), mapi::S_OK);
  EXPECT_TRUE(AllRows(contents.get()).empty());  // not saved yet

  std::vector<mapi::PropTag> tags;
  // With MAPI_CREATE the unknown name gets the first named id, 0x80000000, with no type;
  // ChangePropType then gives it PT_STRING8, logged as 0x8000001E.
  EXPECT_EQ(message->GetIDsFromNames({{kMarkerSet, u"NPR_LOCATE"}}, mapi::MAPI_CREATE, tags),
            mapi::S_OK);
  EXPECT_EQ(tags, std::vector<mapi::PropTag>{0x80000000});
  const mapi::PropTag marker = mapi::ChangePropType(tags[0], mapi::PT_STRING8);
  EXPECT_EQ(message->SetProps({{marker, std::string("20:00-<4D0001>")}}, nullptr), mapi::S_OK);
  EXPECT_EQ(message->SaveChanges(mapi::KEEP_OPEN_READWRITE), mapi::S_OK);
  // A fresh contents table is taken because a table reads its rows when made; the earlier one
  // would stay empty until a SeekRow to the beginning.
  ASSERT_EQ(outbox->GetContentsTable(0, contents.Receive()), mapi::S_OK);
  EXPECT_EQ(AllRows(contents.get()).size(), 1u);

  // The moved message takes the world's next number, 4D0002, so the old id no longer exists in the
  // Outbox when the move is repeated.
  EXPECT_EQ(outbox->CopyMessages({{0x4D, 0x00, 0x01}}, nullptr, drafts.get(), 0, nullptr,
                                 mapi::MESSAGE_MOVE),
            mapi::S_OK);
  EXPECT_EQ(outbox->CopyMessages({{0x4D, 0x00, 0x01}}, nullptr, drafts.get(), 0, nullptr,
                                 mapi::MESSAGE_MOVE),
            mapi::MAPI_W_PARTIAL_COMPLETION);  // no longer there under that id
  ASSERT_EQ(outbox->GetContentsTable(0, contents.Receive()), mapi::S_OK);
  EXPECT_TRUE(AllRows(contents.get()).empty());

  ASSERT_EQ(drafts->GetContentsTable(0, contents.Receive()), mapi::S_OK);
  EXPECT_EQ(contents->SetColumns({mapi::PR_ENTRYID}, 0), mapi::S_OK);
  // FL_FULLSTRING compares case exactly, so the lower-case hex of the marker finds nothing; adding
  // FL_IGNORECASE finds the moved message.
  const mapi::ContentRestriction wrongCase{mapi::FL_FULLSTRING,
                                           {marker, std::string("20:00-<4d0001>")}};
  EXPECT_EQ(contents->Restrict(&wrongCase, 0), mapi::S_OK);
  EXPECT_TRUE(AllRows(contents.get()).empty());
  const mapi::ContentRestriction ignoringCase{mapi::FL_FULLSTRING | mapi::FL_IGNORECASE,
                                              {marker, std::string("20:00-<4d0001>")}};
  EXPECT_EQ(contents->Restrict(&ignoringCase, 0), mapi::S_OK);
  EXPECT_EQ(AllRows(contents.get()),
            (mapi::RowSet{{{mapi::PR_ENTRYID, mapi::Binary{0x4D, 0x00, 0x02}}}}));
  // The two fuzzy flags are logged together as 0x00010000, and the value with its typed tag.
  EXPECT_EQ(recorder->CallsOf("IMAPITable::Restrict").back(),
            "IMAPITable::Restrict(content(0x00010000,0x8000001E='20:00-<4d0001>'),0x00000000)");

  // The same name keeps its id; an unknown one without MAPI_CREATE gets none.
  EXPECT_EQ(
      message->GetIDsFromNames({{kMarkerSet, u"NPR_LOCATE"}, {kMarkerSet, u"other"}}, 0, tags),
      mapi::MAPI_W_ERRORS_RETURNED);
  // 0x0000000A is id 0 with type PT_ERROR, the entry for the name that got no id.
  EXPECT_EQ(tags, (std::vector<mapi::PropTag>{0x80000000, 0x0000000A}));
  EXPECT_EQ(recorder->CallsOf("IMessage::GetIDsFromNames").back(),
            "IMessage::GetIDsFromNames([{060BAD7A-AE76-4E8E-B2A5-C766D96C9AEE}:u'NPR_LOCATE',"
            "{060BAD7A-AE76-4E8E-B2A5-C766D96C9AEE}:u'other'],0x00000000)");
}

// A hierarchy table lists only the direct children of the Top of Personal Folders, in
// World::folders order: eleven folders from Inbox to Projects, so 2026 under Projects is not among
// them.
TEST_F(RecordingWorld, TablesProjectColumnsAndReadTheWorldAgainFromTheBeginning) {
  store = OpenStore();
  mapi::ComPtr<mapi::IMAPITable> table;
  ASSERT_EQ(OpenFolder(kIpmSubtree)->GetHierarchyTable(0, table.Receive()), mapi::S_OK);
  EXPECT_EQ(table->SetColumns({mapi::PR_DISPLAY_NAME, mapi::PR_IPM_DRAFTS_ENTRYID}, 0), mapi::S_OK);
  mapi::RowSet rows;
  // Two rows from the start: only the Inbox has PR_IPM_DRAFTS_ENTRYID, so the Outbox's row gets a
  // PT_ERROR value in that column.
  EXPECT_EQ(table->QueryRows(2, 0, rows), mapi::S_OK);
  const mapi::PropValue noDrafts{0x36D7000A, mapi::PropError{mapi::MAPI_E_NOT_FOUND}};
  EXPECT_EQ(rows, (mapi::RowSet{{{mapi::PR_DISPLAY_NAME, std::string("Inbox")},
                                 {mapi::PR_IPM_DRAFTS_ENTRYID, kDrafts}},
                                {{mapi::PR_DISPLAY_NAME, std::string("Outbox")}, noDrafts}}));
  EXPECT_EQ(AllRows(table.get()).size(), 9u);  // the rest of the children
  EXPECT_TRUE(AllRows(table.get()).empty());   // at the end
  // The table does not see this folder yet; only the refresh done by SeekRow to the beginning
  // reads it.
  recorder->world.AddFolder(kDefaultStore, {0xE3}, "Later", kIpmSubtree);
  std::int32_t sought = -1;
  // The refresh then moves 10 rows over what are now twelve, so sought is 10 and the last two rows
  // remain: Projects and the new folder.
  EXPECT_EQ(table->SeekRow(mapi::IMAPITable::BOOKMARK_BEGINNING, 10, &sought), mapi::S_OK);
  EXPECT_EQ(sought, 10);
  EXPECT_EQ(AllRows(table.get()),
            (mapi::RowSet{{{mapi::PR_DISPLAY_NAME, std::string("Projects")}, noDrafts},
                          {{mapi::PR_DISPLAY_NAME, std::string("Later")}, noDrafts}}));
}

// ResolveName adds a PR_ENTRYID to each row with an 8-bit or Unicode email address; a row with a
// name only is left as given.
TEST_F(RecordingWorld, ResolveNameGivesEntryIdsToRowsWithAnAddress) {
  mapi::ComPtr<mapi::IAddrBook> book;
  ASSERT_EQ(session->OpenAddressBook(0, nullptr, 0, book.Receive()), mapi::S_OK);
  const mapi::AdrList given = {
      {{mapi::PR_DISPLAY_NAME, std::string("Ann")},
       {mapi::PR_EMAIL_ADDRESS, std::string("ann@example.org")}},
      {{mapi::PR_DISPLAY_NAME, std::string("Bob")}},
      {{0x3003001F, u"cy@example.org"}},
  };
  // The queued failure is returned without touching rows, which still equal given.
  recorder->queued["IAddrBook::ResolveName"] = {mapi::MAPI_E_BAD_CHARWIDTH};
  mapi::AdrList rows = given;
  EXPECT_EQ(book->ResolveName(0, mapi::MAPI_DIALOG | mapi::MAPI_UNICODE, u"Reader", rows),
            mapi::MAPI_E_BAD_CHARWIDTH);
  EXPECT_EQ(rows, given);
  // Without MAPI_UNICODE the call resolves the rows in place.
  EXPECT_EQ(book->ResolveName(0, mapi::MAPI_DIALOG, u"Reader", rows), mapi::S_OK);
  // The entry id the world gives a resolved row: the bytes a, b and a colon, then the address; the
  // Unicode row's address appears here as 8-bit text.
  const auto id = [](const std::string& address) {
    mapi::Binary bytes = {'a', 'b', ':'};
    bytes.insert(bytes.end(), address.begin(), address.end());
    return mapi::PropValue{mapi::PR_ENTRYID, bytes};
  };
  EXPECT_EQ(rows, (mapi::AdrList{{given[0][0], given[0][1], id("ann@example.org")},
                                 given[1],
                                 {given[2][0], id("cy@example.org")}}));
  // The first IAddrBook entry is the failed call, logged with its flags 0x80000008 and the rows as
  // they were given.
  EXPECT_EQ(recorder->CallsOf("IAddrBook::")[0],
            "IAddrBook::ResolveName(0,0x80000008,u'Reader',[{0x3001001E='Ann',"
            "0x3003001E='ann@example.org'},{0x3001001E='Bob'},{0x3003001F=u'cy@example.org'}])");
}

// The reader's side of a form: a site that answers with fixed values and, like the reader,
// ends its advise connection when the window shuts down.
class FakeSite final : public mapi::IMAPIMessageSite,
                       public mapi::IMAPIViewContext,
                       public mapi::IMAPIViewAdviseSink {
 public:
  // Set by LoadForm and dropped by OnShutdown.
  mapi::ComPtr<mapi::IMAPIForm> form;
  // Filled by Advise; OnShutdown passes it to Unadvise, which the log shows as 1.
  mapi::ULONG connection = 0;
  // Starts at 1 for the stack object itself; AddRef and Release only count and never delete, so
  // the test can check that the form gave back every reference it took.
  int references = 1;

  // Refuses every interface, so the form can use only the site pointers it is handed.
  mapi::HRESULT QueryInterface(const mapi::IID&, void** object) override {
    *object = nullptr;
    return mapi::E_NOINTERFACE;
  }
  mapi::ULONG AddRef() override { return ++references; }
  mapi::ULONG Release() override { return --references; }

  mapi::HRESULT GetSession(mapi::IMAPISession** s) override { return None(s); }
  mapi::HRESULT GetStore(mapi::IMsgStore** s) override { return None(s); }
  mapi::HRESULT GetFolder(mapi::IMAPIFolder** f) override { return None(f); }
  mapi::HRESULT GetMessage(mapi::IMessage** m) override { return None(m); }
  mapi::HRESULT GetFormManager(mapi::IMAPIFormMgr** m) override { return None(m); }
  mapi::HRESULT NewMessage(bool, mapi::IMAPIFolder*, mapi::IPersistMessage*, mapi::IMessage**,
                           mapi::IMAPIMessageSite**, mapi::IMAPIViewContext**) override {
    return mapi::MAPI_E_NO_SUPPORT;
  }
  mapi::HRESULT CopyMessage(mapi::IMAPIFolder*) override { return mapi::MAPI_E_NO_SUPPORT; }
  mapi::HRESULT MoveMessage(mapi::IMAPIFolder*, mapi::IMAPIViewContext*,
                            const mapi::Rect*) override {
    return mapi::MAPI_E_NO_SUPPORT;
  }
  mapi::HRESULT DeleteMessage(mapi::IMAPIViewContext*, const mapi::Rect*) override {
    return mapi::E_FAIL;
  }
  mapi::HRESULT SaveMessage() override { return mapi::S_OK; }
  mapi::HRESULT SubmitMessage(mapi::ULONG) override { return mapi::S_OK; }
  // The fixed status appears in the log after the S_OK result, as 0x006F0000.
  mapi::HRESULT GetSiteStatus(mapi::ULONG* status) override {
    *status = 0x006F0000;
    return mapi::S_OK;
  }
  mapi::HRESULT GetLastError(mapi::HRESULT, mapi::ULONG, mapi::MapiError& error) override {
    // A fixed error record, logged in full after the result.
    error = {0, "EMAPI_USER_CANCEL", "TViDuroMessageSite", 0, 0};
    return mapi::S_OK;
  }
  mapi::HRESULT SetAdviseSink(mapi::IMAPIForm*) override { return mapi::S_OK; }
  mapi::HRESULT ActivateNext(mapi::ULONG, const mapi::Rect*) override {
    return mapi::MAPI_E_NO_SUPPORT;
  }
  mapi::HRESULT GetPrintSetup(mapi::ULONG) override { return mapi::MAPI_E_NO_SUPPORT; }
  mapi::HRESULT GetSaveStream(mapi::ULONG*, mapi::ULONG*, mapi::IStream** stream) override {
    return None(stream, mapi::MAPI_E_NO_SUPPORT);
  }
  mapi::HRESULT GetViewStatus(mapi::ULONG* status) override {
    *status = 0x00010008;
    return mapi::S_OK;
  }
  mapi::HRESULT OnShutdown() override {
    const mapi::HRESULT result = form->Unadvise(connection);
    form.Reset();
    return result;
  }
  mapi::HRESULT OnNewMessage() override { return mapi::S_OK; }
  mapi::HRESULT OnPrint(mapi::ULONG, mapi::HRESULT) override { return mapi::S_OK; }
  mapi::HRESULT OnSubmitted() override { return mapi::S_OK; }
  mapi::HRESULT OnSaved() override { return mapi::S_OK; }

 private:
  // Nulls the out pointer and returns S_FALSE unless another result is given; GetStore's answer is
  // therefore logged as 0x00000001,null.
  template <typename T>
  static mapi::HRESULT None(T** out, mapi::HRESULT result = mapi::S_FALSE) {
    *out = nullptr;
    return result;
  }
};

// During DoVerb the scripted form calls the site in formScript order and logs each answer; the
// OnShutdown step makes the site unadvise itself, after which the form no longer reaches the view
// context.
TEST_F(RecordingWorld, TheScriptedFormCallsTheSiteDuringDoVerbAndLetsGoOnShutdown) {
  store = OpenStore();
  mapi::ComPtr<mapi::IMessage> message = NewMessage(kOutbox);
  mapi::ComPtr<mapi::IMAPIFormMgr> manager;
  ASSERT_EQ(recorder.Function<mapi::MAPIOpenFormMgrFn>("MAPIOpenFormMgr")(session.get(),
                                                                          manager.Receive()),
            mapi::S_OK);
  FakeSite site;
  ASSERT_EQ(manager->LoadForm(0, mapi::MAPI_DIALOG, "IPM.Note", 0, 9, nullptr, &site, message.get(),
                              nullptr, mapi::IID_IMAPIForm,
                              reinterpret_cast<void**>(site.form.Receive())),
            mapi::S_OK);
  mapi::ComPtr<mapi::IPersistMessage> persist;
  ASSERT_EQ(site.form->QueryInterface(mapi::IID_IPersistMessage,
                                      reinterpret_cast<void**>(persist.Receive())),
            mapi::S_OK);
  // Advise hands out connection 1, the number the later Unadvise entry shows.
  ASSERT_EQ(site.form->Advise(&site, &site.connection), mapi::S_OK);
  ASSERT_EQ(persist->Load(&site, message.get(), 0, 9), mapi::S_OK);
  // The GetLastError step passes MAPI_E_USER_CANCEL, logged as 0x80040113 with flags 0.
  recorder->formScript = {{FormCall::GetSiteStatus},
                          {FormCall::GetViewStatus},
                          {FormCall::GetLastError, 0, mapi::MAPI_E_USER_CANCEL},
                          {FormCall::GetStore},
                          {FormCall::OnShutdown},
                          {FormCall::GetViewStatus}};
  recorder->calls.clear();
  const mapi::Rect position{100, 100, 500, 500};
  // Unadvise is logged before OnShutdown because a site call's entry, carrying its result, is
  // written only when the call returns.
  EXPECT_EQ(site.form->DoVerb(mapi::EXCHIVERB_OPEN, &site, 0, &position), mapi::S_OK);
  EXPECT_EQ(recorder->calls,
            (std::vector<std::string>{
                "IMAPIForm::DoVerb(0,object,0,{100,100,500,500})",
                "IMAPIMessageSite::GetSiteStatus() -> 0x00000000,0x006F0000",
                "IMAPIViewContext::GetViewStatus() -> 0x00000000,0x00010008",
                "IMAPIMessageSite::GetLastError(0x80040113,0x00000000) -> "
                "0x00000000,{0,'EMAPI_USER_CANCEL','TViDuroMessageSite',0x00000000,0x00000000}",
                "IMAPIMessageSite::GetStore() -> 0x00000001,null", "IMAPIForm::Unadvise(1)",
                "IMAPIViewAdviseSink::OnShutdown() -> 0x00000000",
                "IMAPIViewContext missing",  // the window is gone
            }));
  // The form no longer holds the site; the test's persist reference is the form's last.
  EXPECT_EQ(site.references, 1);
  // Released while site is still in scope; left to scope, message and manager would go after site.
  persist.Reset();
  message.Reset();
  manager.Reset();
}

// A standing failure for DoVerb returns before the script plays; the unused script then plays on
// the next DoVerb, which with no site given logs that the message site is missing.
TEST_F(RecordingWorld, AnInjectedDoVerbFailurePlaysNoScript) {
  mapi::ComPtr<mapi::IMAPIFormMgr> manager;
  ASSERT_EQ(recorder.Function<mapi::MAPIOpenFormMgrFn>("MAPIOpenFormMgr")(session.get(),
                                                                          manager.Receive()),
            mapi::S_OK);
  mapi::ComPtr<mapi::IMAPIForm> form;
  // Loaded with no site and no message, so a played script finds no message site.
  ASSERT_EQ(manager->LoadForm(0, 0, "IPM.Note", 0, 0, nullptr, nullptr, nullptr, nullptr,
                              mapi::IID_IMAPIForm, reinterpret_cast<void**>(form.Receive())),
            mapi::S_OK);
  recorder->formScript = {{FormCall::GetSiteStatus}};
  recorder->results["IMAPIForm::DoVerb"] = mapi::MAPI_E_USER_CANCEL;
  recorder->calls.clear();
  EXPECT_EQ(form->DoVerb(0, nullptr, 0, nullptr), mapi::MAPI_E_USER_CANCEL);
  // Only DoVerb itself is logged: the failing call reached no site.
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"IMAPIForm::DoVerb(0,null,0,null)"});
  recorder->results.clear();
  EXPECT_EQ(form->DoVerb(0, nullptr, 0, nullptr), mapi::S_OK);
  EXPECT_EQ(recorder->calls.back(), "IMAPIMessageSite missing");
}

}  // namespace
}  // namespace qlx::outlook::testing
