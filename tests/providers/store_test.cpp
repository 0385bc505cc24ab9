// Stores from the configuration, their properties, folders and entry ids.

#include <sys/stat.h>

#include <cstring>

#include "provider_fixture.h"
#include "providers/maildir/store_state.h"

namespace qlx::providers::maildir::testing {
namespace {

using StoreTest = ProviderTest;

TEST_F(StoreTest, WithoutConfigurationOneDefaultStoreAtHomeMaildir) {
  auto session = Logon();
  const mapi::RowSet rows = StoreRows(session);
  ASSERT_EQ(rows.size(), 1u);
  // With no registry file there is exactly one store, named "Local Folders" and marked as the
  // default.
  EXPECT_EQ(Text(rows[0], 1), "Local Folders");
  EXPECT_TRUE(std::get<bool>(rows[0][2].data));

  auto store = OpenDefaultStore(session);
  ASSERT_TRUE(store);
  // Created on first use, private, with the well-known Maildir++ folders.
  struct stat info {};
  ASSERT_EQ(stat(DefaultMaildir().c_str(), &info), 0);
  // Only the permission bits are compared: the owner has full access and group and others have
  // none.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // The empty name is the Maildir root, and each folder needs its own cur, new and tmp.
  for (const char* folder : {"", ".Outbox", ".Sent", ".Drafts", ".Trash", ".Junk"}) {
    for (const char* sub : {"cur", "new", "tmp"}) {
      EXPECT_TRUE(std::filesystem::is_directory(DefaultMaildir() / folder / sub))
          << folder << "/" << sub;
    }
  }
}

TEST_F(StoreTest, ConfiguredStoresWithTheNamedDefault) {
  WriteUserRegistry(
      "[HKEY_CURRENT_USER\\Software\\Quorlex\\Inkvault\\Maildir Stores]\n"
      "@=\"Work\"\n"
      "\"Archive\"=\"~/mail/archive\"\n"
      "\"Work\"=\"" +
      (m_dir / "work").string() + "\"\n");
  auto session = Logon();
  const mapi::RowSet rows = StoreRows(session);
  ASSERT_EQ(rows.size(), 2u);
  // The default is listed first, even though Archive comes first in the file.
  EXPECT_EQ(Text(rows[0], 1), "Work");
  EXPECT_TRUE(std::get<bool>(rows[0][2].data));
  EXPECT_EQ(Text(rows[1], 1), "Archive");
  EXPECT_FALSE(std::get<bool>(rows[1][2].data));

  mapi::ComPtr<mapi::IMsgStore> archive;
  ASSERT_EQ(session->OpenMsgStore(0, std::get<mapi::Binary>(rows[1][0].data), nullptr,
                                  mapi::MAPI_BEST_ACCESS, archive.Receive()),
            mapi::S_OK);
  EXPECT_TRUE(std::filesystem::is_directory(Home() / "mail/archive/cur"));
  // Opening Archive created its Maildir. Since stores are configured, the built-in ~/Maildir is
  // never made.
  EXPECT_FALSE(std::filesystem::exists(DefaultMaildir()));

  // A folder of the archive opens through the default store (the reader saves that way) and
  // keeps its messages in the archive.
  const mapi::EntryId archiveSent = Binary(archive, mapi::PR_IPM_SENTMAIL_ENTRYID);
  auto work = OpenDefaultStore(session);
  mapi::ComPtr<mapi::IUnknown> opened;
  mapi::ULONG type = 0;
  ASSERT_EQ(work->OpenEntry(archiveSent, nullptr, mapi::MAPI_MODIFY, &type, opened.Receive()),
            mapi::S_OK);
  ASSERT_EQ(type, mapi::MAPI_FOLDER);
  auto* folder = static_cast<mapi::IMAPIFolder*>(opened.get());
  mapi::ComPtr<mapi::IMessage> message;
  ASSERT_EQ(folder->CreateMessage(nullptr, 0, message.Receive()), mapi::S_OK);
  ASSERT_EQ(message->SaveChanges(mapi::KEEP_OPEN_READONLY), mapi::S_OK);
  // Both new and cur are counted, because a saved message may be filed in either.
  const auto saved = [](const std::filesystem::path& folder) {
    return FilesIn(folder / "new").size() + FilesIn(folder / "cur").size();
  };
  EXPECT_EQ(saved(Home() / "mail/archive/.Sent"), 1u);
  EXPECT_EQ(saved(m_dir / "work/.Sent"), 0u);
}

TEST_F(StoreTest, StorePropertiesAndMissingOnes) {
  auto session = Logon();
  auto store = OpenDefaultStore(session);
  mapi::PropRow values;
  // One missing property makes the whole call return a warning, while the other three slots are
  // still filled.
  EXPECT_EQ(store->GetProps({mapi::PR_DISPLAY_NAME, mapi::PR_STORE_SUPPORT_MASK,
                             mapi::PR_FINDER_ENTRYID, mapi::PR_IPM_SENTMAIL_ENTRYID},
                            0, values),
            mapi::MAPI_W_ERRORS_RETURNED);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(std::get<std::string>(values[0].data), "Local Folders");
  const auto mask = static_cast<mapi::ULONG>(std::get<std::int32_t>(values[1].data));
  EXPECT_EQ(mask, kStoreSupportMask);
  EXPECT_NE(mask & mapi::STORE_UNICODE_OK, 0u);
  EXPECT_EQ(mask & mapi::STORE_RTF_OK, 0u);
  // The missing property's slot holds the tag changed to PT_ERROR, with a NOT_FOUND code.
  EXPECT_EQ(values[2].tag, mapi::ChangePropType(mapi::PR_FINDER_ENTRYID, mapi::PT_ERROR));
  EXPECT_EQ(std::get<mapi::PropError>(values[2].data).code, mapi::MAPI_E_NOT_FOUND);
  EXPECT_FALSE(std::get<mapi::Binary>(values[3].data).empty());
  // Store properties are read-only.
  EXPECT_EQ(store->SetProps({{mapi::PR_DISPLAY_NAME, std::string("x")}}, nullptr),
            mapi::MAPI_E_NO_SUPPORT);
}

TEST_F(StoreTest, OpenFlags) {
  auto session = Logon();
  const mapi::EntryId id = std::get<mapi::Binary>(StoreRows(session)[0][0].data);
  mapi::ComPtr<mapi::IMsgStore> store;
  // An unknown open flag is refused; MDB_NO_MAIL and MDB_NO_DIALOG are accepted together with
  // MDB_WRITE.
  EXPECT_EQ(
      session->OpenMsgStore(0, id, nullptr, mapi::MDB_WRITE | mapi::MDB_ONLINE, store.Receive()),
      mapi::MAPI_E_UNKNOWN_FLAGS);
  EXPECT_EQ(session->OpenMsgStore(0, mapi::EntryId{1, 2, 3}, nullptr, 0, store.Receive()),
            mapi::MAPI_E_NOT_FOUND);
  EXPECT_EQ(session->OpenMsgStore(0, id, nullptr,
                                  mapi::MDB_WRITE | mapi::MDB_NO_MAIL | mapi::MDB_NO_DIALOG,
                                  store.Receive()),
            mapi::S_OK);

  // A store opened read-only refuses write access to its folders.
  mapi::ComPtr<mapi::IMsgStore> readOnly;
  // Flags of 0 give a read-only store.
  ASSERT_EQ(session->OpenMsgStore(0, id, nullptr, 0, readOnly.Receive()), mapi::S_OK);
  mapi::EntryId inbox;
  readOnly->GetReceiveFolder("IPM.Note", 0, inbox, nullptr);
  mapi::ComPtr<mapi::IUnknown> folder;
  mapi::ULONG type = 0;
  EXPECT_EQ(readOnly->OpenEntry(inbox, nullptr, mapi::MAPI_MODIFY, &type, folder.Receive()),
            mapi::MAPI_E_NO_ACCESS);
  // The same folder opens without MAPI_MODIFY, but writing through it is still refused.
  // GetLastError then names the Maildir path.
  auto readable = OpenFolder(readOnly, inbox, 0);
  mapi::ComPtr<mapi::IMessage> message;
  EXPECT_EQ(readable->CreateMessage(nullptr, 0, message.Receive()), mapi::MAPI_E_NO_ACCESS);
  mapi::MapiError error;
  ASSERT_EQ(readable->GetLastError(mapi::MAPI_E_NO_ACCESS, 0, error), mapi::S_OK);
  EXPECT_NE(error.error.find(DefaultMaildir().string()), std::string::npos) << error.error;
}

TEST_F(StoreTest, AStoreThatCannotBeMadeNamesItsDirectoryAndTheReason) {
  // A file stands where the store's Maildir would go.
  std::filesystem::create_directories(Home());
  // An empty file takes the place of the Maildir directory, so creating the store fails with
  // ENOTDIR.
  qlx::testing::WriteFile(Home() / "Maildir", "");
  auto session = Logon();
  const mapi::EntryId id = std::get<mapi::Binary>(StoreRows(session)[0][0].data);
  mapi::ComPtr<mapi::IMsgStore> store;
  const mapi::HRESULT result =
      session->OpenMsgStore(0, id, nullptr, mapi::MDB_WRITE, store.Receive());
  EXPECT_TRUE(mapi::Failed(result));
  mapi::MapiError error;
  // The session keeps the failure's text. The text must name both the path and the system's
  // message for ENOTDIR.
  ASSERT_EQ(session->GetLastError(result, 0, error), mapi::S_OK);
  EXPECT_NE(error.error.find((Home() / "Maildir").string()), std::string::npos) << error.error;
  EXPECT_NE(error.error.find(std::strerror(ENOTDIR)), std::string::npos) << error.error;
}

TEST_F(StoreTest, FolderHierarchy) {
  std::filesystem::create_directories(DefaultMaildir());
  // Dotted names nest: .Lists.Linux is a child of Lists, and .Lists.Linux.Kernel a child of that.
  for (const char* folder : {".Lists", ".Lists.Linux", ".Lists.Linux.Kernel", ".Receipts"}) {
    for (const char* sub : {"cur", "new", "tmp"}) {
      std::filesystem::create_directories(DefaultMaildir() / folder / sub);
    }
  }
  // Not folders: no cur/ inside, or a name that climbs out.
  std::filesystem::create_directories(DefaultMaildir() / ".NoMaildir");
  auto session = Logon();
  auto store = OpenDefaultStore(session);
  auto root = OpenFolder(store, Binary(store, mapi::PR_IPM_SUBTREE_ENTRYID));
  ASSERT_TRUE(root);
  // Inbox comes first and the rest follow in alphabetical order. Nested folders appear only under
  // their parents.
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Inbox", "Drafts", "Junk", "Lists",
                                                        "Outbox", "Receipts", "Sent", "Trash"}));

  mapi::EntryId inboxId;
  ASSERT_EQ(store->GetReceiveFolder("IPM.Note", 0, inboxId, nullptr), mapi::S_OK);
  auto inbox = OpenFolder(store, inboxId);
  // The Inbox is the Maildir root, yet the other root folders are listed under the IPM subtree,
  // not under it.
  EXPECT_TRUE(ChildNames(inbox).empty());
  mapi::PropRow values;
  inbox->GetProps({mapi::PR_DISPLAY_NAME, mapi::PR_PARENT_ENTRYID}, 0, values);
  EXPECT_EQ(std::get<std::string>(values[0].data), "Inbox");
  bool same = false;
  store->CompareEntryIDs(std::get<mapi::Binary>(values[1].data),
                         Binary(store, mapi::PR_IPM_SUBTREE_ENTRYID), 0, same);
  EXPECT_TRUE(same);

  // The Inbox knows Drafts; each folder lists its own children.
  auto drafts = OpenFolder(store, Binary(inbox, mapi::PR_IPM_DRAFTS_ENTRYID));
  drafts->GetProps({mapi::PR_DISPLAY_NAME}, 0, values);
  EXPECT_EQ(std::get<std::string>(values[0].data), "Drafts");

  mapi::ComPtr<mapi::IMAPITable> table;
  root->GetHierarchyTable(0, table.Receive());
  table->SetColumns({mapi::PR_ENTRYID, mapi::PR_DISPLAY_NAME}, 0);
  mapi::RowSet rows;
  table->QueryRows(100, 0, rows);
  // Row 3 is Lists, by the order checked above.
  auto lists = OpenFolder(store, std::get<mapi::Binary>(rows[3][0].data));
  EXPECT_EQ(ChildNames(lists), std::vector<std::string>{"Linux"});
  mapi::ComPtr<mapi::IMAPITable> listsTable;
  lists->GetHierarchyTable(0, listsTable.Receive());
  // No columns are set here; column 0 of the first row is taken as Linux's entry id.
  listsTable->QueryRows(1, 0, rows);
  auto linux = OpenFolder(store, std::get<mapi::Binary>(rows[0][0].data));
  EXPECT_EQ(ChildNames(linux), std::vector<std::string>{"Kernel"});
  // The parent id must equal the Lists id byte for byte, not just compare as the same.
  EXPECT_EQ(Binary(linux, mapi::PR_PARENT_ENTRYID), Binary(lists, mapi::PR_ENTRYID));
}

TEST_F(StoreTest, EntryIdsSurviveARestart) {
  mapi::EntryId storeId;
  mapi::EntryId outboxId;
  mapi::EntryId messageId;
  {
    auto session = Logon();
    auto store = OpenDefaultStore(session);
    storeId = Binary(store, mapi::PR_ENTRYID);
    outboxId = Binary(store, mapi::PR_IPM_OUTBOX_ENTRYID);
    auto outbox = OpenFolder(store, outboxId);
    mapi::ComPtr<mapi::IMessage> message;
    ASSERT_EQ(outbox->CreateMessage(nullptr, 0, message.Receive()), mapi::S_OK);
    message->SetProps({{mapi::PR_SUBJECT, std::string("kept")}}, nullptr);
    // KEEP_OPEN_READWRITE keeps the message usable, so its entry id can be read after saving.
    ASSERT_EQ(message->SaveChanges(mapi::KEEP_OPEN_READWRITE), mapi::S_OK);
    messageId = Binary(message, mapi::PR_ENTRYID);
    session->Logoff(0, 0, 0);
  }
  auto session = Logon();
  mapi::ComPtr<mapi::IMsgStore> store;
  ASSERT_EQ(session->OpenMsgStore(0, storeId, nullptr, mapi::MDB_WRITE, store.Receive()),
            mapi::S_OK);
  // The new session must give the same outbox id bytes, with nothing tied to the earlier session.
  EXPECT_EQ(Binary(store, mapi::PR_IPM_OUTBOX_ENTRYID), outboxId);
  mapi::ComPtr<mapi::IUnknown> object;
  mapi::ULONG type = 0;
  ASSERT_EQ(store->OpenEntry(messageId, nullptr, 0, &type, object.Receive()), mapi::S_OK);
  EXPECT_EQ(type, mapi::MAPI_MESSAGE);
  mapi::ComPtr<mapi::IMessage> message;
  object->QueryInterface(mapi::IID_IMessage, reinterpret_cast<void**>(message.Receive()));
  mapi::PropRow values;
  message->GetProps({mapi::PR_SUBJECT, mapi::PR_PARENT_ENTRYID}, 0, values);
  EXPECT_EQ(std::get<std::string>(values[0].data), "kept");
  bool same = false;
  session->CompareEntryIDs(std::get<mapi::Binary>(values[1].data), outboxId, 0, same);
  EXPECT_TRUE(same);
  // A store id and a folder id must not compare as equal.
  session->CompareEntryIDs(storeId, outboxId, 0, same);
  EXPECT_FALSE(same);
}

TEST_F(StoreTest, EntryIdsThatAreNotOurs) {
  auto session = Logon();
  auto store = OpenDefaultStore(session);
  mapi::EntryId id = Binary(store, mapi::PR_IPM_OUTBOX_ENTRYID);
  mapi::ComPtr<mapi::IUnknown> object;
  mapi::ULONG type = 0;
  // The first three are refused before any path is looked at, with INVALID_ENTRYID.
  const std::vector<mapi::EntryId> bad = {
      mapi::EntryId(id.begin(), id.end() - 1),     // cut short
      mapi::EntryId(id.begin(), id.begin() + 22),  // no store path
      [&] {
        auto changed = id;
        changed[5] ^= 1;
        return changed;
      }(),  // another provider
  };
  for (const mapi::EntryId& entry : bad) {
    EXPECT_EQ(store->OpenEntry(entry, nullptr, 0, &type, object.Receive()),
              mapi::MAPI_E_INVALID_ENTRYID);
  }
  // Well formed, but naming a folder that climbs out of the store or does not exist.
  for (const char* folder : {"/../../etc", ".Nowhere", "..", ".a..b"}) {
    EXPECT_EQ(
        store->OpenEntry(EncodeEntryId({EntryKind::Folder, DefaultMaildir().string(), folder, {}}),
                         nullptr, 0, &type, object.Receive()),
        mapi::MAPI_E_INVALID_OBJECT)
        << folder;
  }
  // A message file name that climbs out of the store is refused in the same way.
  EXPECT_EQ(store->OpenEntry(EncodeEntryId({EntryKind::Message, DefaultMaildir().string(), "",
                                            "../../etc/passwd"}),
                             nullptr, 0, &type, object.Receive()),
            mapi::MAPI_E_INVALID_OBJECT);
}

}  // namespace
}  // namespace qlx::providers::maildir::testing
