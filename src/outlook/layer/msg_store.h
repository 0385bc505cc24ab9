#pragma once

// A message store: its special folders by type, and folders by entry id.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "outlook/layer/mapi_object.h"

namespace qlx::outlook {

class TViDuroFolder;

// Folder types, one bit each; dftUnknown's bit 1 is any other folder.
enum TViDuroFolderType : int {
  ftOther = 0x1,
  ftInbox = 0x2,
  ftOutbox = 0x4,
  ftDeleted = 0x8,
  ftSentItems = 0x10,
  ftIPMRoot = 0x20,
  ftSearch = 0x40,
  ftCommonViews = 0x80,
  ftPersonalViews = 0x100,
  ftContacts = 0x200,
  ftCalendar = 0x400,
  ftJournal = 0x800,
  ftNotes = 0x1000,
  ftTasks = 0x2000,
  ftDrafts = 0x4000,
  ftJunk = 0x8000,
  ftSyncIssues = 0x10000,
};

inline constexpr const char* kInvalidFolderType = "You have specified an invalid FolderType";
inline constexpr const char* kInvalidFolderId = "You have specified an invalid FolderID";
inline constexpr const char* kSimpleMapiFolders =
    "When using Simple MAPI, you can only open the Inbox, Outbox or IPMRoot.";

class TViDuroMsgStore : public TViDuroPropObject {
 public:
  // `store` is null in Simple MAPI mode; `entryId` is what opened it ("default" in Simple
  // MAPI).
  TViDuroMsgStore(std::shared_ptr<TViDuroSessionImpl> session, mapi::ComPtr<mapi::IMsgStore> store,
                  mapi::EntryId entryId);
  const char* ClassName() const override { return "TViDuroMsgStore"; }

  mapi::IMsgStore* MapiStore() const { return m_store.get(); }
  const mapi::EntryId& EntryId() const { return m_entryId; }
  // PR_DISPLAY_NAME ("Default Message Store" in Simple MAPI).
  std::u16string DisplayName() const;
  // PR_STORE_SUPPORT_MASK; 0 when absent.
  mapi::ULONG SupportMask() const;

  // The entry id of the folder of `folderType` (one of the fourteen types that have one);
  // empty when the store has none. Raises kInvalidFolderType for any other value.
  mapi::EntryId SpecialFolderId(int folderType) const;
  // The type of the folder with `folderId`, compared with the special folders; ftOther when
  // it is none of them.
  int FolderTypeOf(const mapi::EntryId& folderId) const;

  std::shared_ptr<TViDuroFolder> OpenFolderByType(int folderType, TViDuroAccess access);
  std::shared_ptr<TViDuroFolder> OpenFolder(const mapi::EntryId& folderId, TViDuroAccess access);
  // IMsgStore::CompareEntryIDs.
  bool SameEntryId(const mapi::EntryId& first, const mapi::EntryId& second) const;

  void ReleaseMapi() override;

 private:
  mapi::EntryId InboxId() const;
  // Opens the folder with IMsgStore::OpenEntry, its failures raised with this store's texts.
  mapi::ComPtr<mapi::IMAPIFolder> OpenFolderInterface(const mapi::EntryId& folderId,
                                                      TViDuroAccess access) const;
  // Values of the Inbox's properties `tags`, empty ids where it has none.
  std::vector<mapi::EntryId> InboxFolderIds(const std::vector<mapi::PropTag>& tags) const;

  mapi::ComPtr<mapi::IMsgStore> m_store;
  mapi::EntryId m_entryId;
  // The special folders' ids by type, read once for FolderTypeOf.
  mutable std::optional<std::vector<std::pair<int, mapi::EntryId>>> m_specialFolders;
};

}  // namespace qlx::outlook
