/*
 * Finds a message store's special folders and opens folders by type or by entry id on top of
 * IMsgStore. The table kSpecialFolders says where each type's entry id lives: the store's receive
 * folder (the Inbox), a property of the store, or a property of the Inbox folder. SpecialFolderId
 * and OpenFolderByType resolve one type at a time. FolderTypeOf reads all of them once into
 * m_specialFolders and matches through CompareEntryIDs. With a null store (Simple MAPI), the
 * constructor sets the name and id as local properties, and most operations raise "not supported";
 * OpenFolderByType still serves three types, with a folder that has no interface.
 */
#include "outlook/layer/msg_store.h"

#include "outlook/layer/errors.h"
#include "outlook/layer/folder.h"
#include "outlook/layer/session.h"
#include "outlook/layer/table.h"
#include "outlook/mapi/flags.h"

namespace qlx::outlook {

namespace {

// Which object holds a special folder's entry id: the store's receive-folder lookup, a property of
// the store, or a property of the Inbox folder.
enum class IdSource { ReceiveFolder, Store, Inbox };

// One table row; `tag` is unused (0) for the ReceiveFolder source.
struct SpecialFolder {
  int type;
  IdSource source;
  mapi::PropTag tag;
};

// Where each special folder's entry id comes from.
constexpr SpecialFolder kSpecialFolders[] = {
    {ftInbox, IdSource::ReceiveFolder, 0},
    {ftOutbox, IdSource::Store, mapi::PR_IPM_OUTBOX_ENTRYID},
    {ftDeleted, IdSource::Store, mapi::PR_IPM_WASTEBASKET_ENTRYID},
    {ftSentItems, IdSource::Store, mapi::PR_IPM_SENTMAIL_ENTRYID},
    {ftIPMRoot, IdSource::Store, mapi::PR_IPM_SUBTREE_ENTRYID},
    {ftSearch, IdSource::Store, mapi::PR_FINDER_ENTRYID},
    {ftCommonViews, IdSource::Store, mapi::PR_COMMON_VIEWS_ENTRYID},
    {ftPersonalViews, IdSource::Store, mapi::PR_VIEWS_ENTRYID},
    {ftContacts, IdSource::Inbox, mapi::PR_IPM_CONTACT_ENTRYID},
    {ftCalendar, IdSource::Inbox, mapi::PR_IPM_APPOINTMENT_ENTRYID},
    {ftJournal, IdSource::Inbox, mapi::PR_IPM_JOURNAL_ENTRYID},
    {ftNotes, IdSource::Inbox, mapi::PR_IPM_NOTE_ENTRYID},
    {ftTasks, IdSource::Inbox, mapi::PR_IPM_TASK_ENTRYID},
    {ftDrafts, IdSource::Inbox, mapi::PR_IPM_DRAFTS_ENTRYID},
};

// A linear search of the table; ftOther, ftJunk, ftSyncIssues and combined bits such as ftInbox |
// ftOutbox are not in it and raise kInvalidFolderType.
const SpecialFolder& FindSpecialFolder(int folderType) {
  for (const SpecialFolder& folder : kSpecialFolders) {
    if (folder.type == folderType) {
      return folder;
    }
  }
  RaiseViDuroError(kInvalidFolderType);
}

// A missing property gives an empty id, which callers treat as "the store has no such folder".
mapi::EntryId BinaryOf(const std::optional<mapi::PropValue>& value) {
  return value ? TViDuroField(*value).AsBinary() : mapi::EntryId();
}

}  // namespace

// The base class gets the store as its IMAPIProp, so property reads go to the provider; in Simple
// MAPI that pointer is null.
TViDuroMsgStore::TViDuroMsgStore(std::shared_ptr<TViDuroSessionImpl> session,
                                 mapi::ComPtr<mapi::IMsgStore> store, mapi::EntryId entryId)
    : TViDuroPropObject(std::move(session), nullptr, mapi::ComPtr<mapi::IMAPIProp>(store.get())),
      m_store(std::move(store)),
      m_entryId(std::move(entryId)) {
  if (!m_store) {
    // Simple MAPI has one store and no interface to ask for its properties.
    SetLocalProp({mapi::PR_DISPLAY_NAME, std::string(kSimpleMapiStoreName)});
    // The id is set alongside the display name, so that both answer without a store interface.
    SetLocalProp({mapi::PR_ENTRYID, m_entryId});
  }
}

// An empty string when the property is missing.
std::u16string TViDuroMsgStore::DisplayName() const {
  const std::optional<mapi::PropValue> name = ReadProp(mapi::PR_DISPLAY_NAME);
  return name ? TViDuroField(*name).AsString() : std::u16string();
}

mapi::ULONG TViDuroMsgStore::SupportMask() const {
  const std::optional<mapi::PropValue> mask = ReadProp(mapi::PR_STORE_SUPPORT_MASK);
  return mask ? static_cast<mapi::ULONG>(TViDuroField(*mask).AsInteger()) : 0;
}

// An empty message class asks for the default receive folder. MAPI_E_NOT_FOUND becomes an empty
// id; any other result goes to RaiseMapiError.
mapi::EntryId TViDuroMsgStore::InboxId() const {
  mapi::EntryId inbox;
  const mapi::HRESULT result = m_store->GetReceiveFolder("", 0, inbox, nullptr);
  if (result == mapi::MAPI_E_NOT_FOUND) {
    return {};
  }
  RaiseMapiError(ClassName(), "GetReceiveFolder", result);
  return inbox;
}

// One slot per tag, in the order of `tags`; every slot stays empty when the store has no Inbox.
std::vector<mapi::EntryId> TViDuroMsgStore::InboxFolderIds(
    const std::vector<mapi::PropTag>& tags) const {
  std::vector<mapi::EntryId> ids(tags.size());
  const mapi::EntryId inboxId = InboxId();
  if (inboxId.empty()) {
    return ids;
  }
  const mapi::ComPtr<mapi::IMAPIFolder> inbox = OpenFolderInterface(inboxId, acReadOnly);
  mapi::PropRow values;
  const mapi::HRESULT result = inbox->GetProps(tags, 0, values);
  // MAPI_W_ERRORS_RETURNED only says that some tags are missing, so it is accepted; every other
  // result goes to RaiseMapiError.
  if (result != mapi::MAPI_W_ERRORS_RETURNED) {
    RaiseMapiError(ClassName(), "GetProps", result);
  }
  for (std::size_t i = 0; i < tags.size(); ++i) {
    // A tag not found in the returned row leaves its slot empty.
    if (const mapi::PropValue* value = mapi::FindProp(values, tags[i])) {
      ids[i] = TViDuroField(*value).AsBinary();
    }
  }
  return ids;
}

mapi::EntryId TViDuroMsgStore::SpecialFolderId(int folderType) const {
  // The type is checked first, so an invalid type raises kInvalidFolderType even on an inactive
  // store or in Simple MAPI.
  const SpecialFolder& special = FindSpecialFolder(folderType);
  RequireActive("SpecialFolderId");
  if (!m_store) {
    RaiseNotSupportedBySimpleMapi(ClassName(), "SpecialFolderId");
  }
  switch (special.source) {
    case IdSource::ReceiveFolder:
      return InboxId();
    case IdSource::Store:
      return BinaryOf(ReadProp(special.tag));
    case IdSource::Inbox:
      return InboxFolderIds({special.tag}).front();
  }
  // Reached only if `source` holds a value outside the three enumerators.
  return {};
}

// The first call fills the cache. Store and receive-folder types are read one at a time through
// SpecialFolderId; Inbox types are read together in one GetProps. A raise while building leaves
// the cache unset, so the next call tries again. In Simple MAPI the first entry (ftInbox) already
// raises through SpecialFolderId.
int TViDuroMsgStore::FolderTypeOf(const mapi::EntryId& folderId) const {
  RequireActive("FolderTypeOf");
  if (!m_specialFolders) {
    std::vector<std::pair<int, mapi::EntryId>> ids;
    std::vector<mapi::PropTag> inboxTags;
    std::vector<int> inboxTypes;
    for (const SpecialFolder& special : kSpecialFolders) {
      if (special.source == IdSource::Inbox) {
        inboxTags.push_back(special.tag);
        inboxTypes.push_back(special.type);
      } else {
        ids.emplace_back(special.type, SpecialFolderId(special.type));
      }
    }
    const std::vector<mapi::EntryId> inboxIds = InboxFolderIds(inboxTags);
    for (std::size_t i = 0; i < inboxTypes.size(); ++i) {
      ids.emplace_back(inboxTypes[i], inboxIds[i]);
    }
    // Filled once and never refreshed; the field is mutable so that this const method can fill it.
    m_specialFolders = std::move(ids);
  }
  for (const auto& [type, id] : *m_specialFolders) {
    // Empty ids are skipped, so a folder the store lacks never matches. The first match wins; an
    // id equal to the Drafts id gives ftDrafts (0x4000).
    if (!id.empty() && SameEntryId(id, folderId)) {
      return type;
    }
  }
  return ftOther;
}

std::shared_ptr<TViDuroFolder> TViDuroMsgStore::OpenFolderByType(int folderType,
                                                                 TViDuroAccess access) {
  // Called only to reject an invalid type before anything else.
  FindSpecialFolder(folderType);
  RequireActive("OpenFolderByType");
  if (!m_store) {
    if (folderType != ftInbox && folderType != ftOutbox && folderType != ftIPMRoot) {
      throw EMAPI_NOT_SUPPORTED(kSimpleMapiFolders,
                                static_cast<std::int32_t>(mapi::MAPI_E_NOT_SUPPORTED));
    }
    // A Simple MAPI folder has neither an interface nor an entry id.
    return Session()->MakeTracked<TViDuroFolder>(
        std::static_pointer_cast<TViDuroMsgStore>(shared_from_this()),
        mapi::ComPtr<mapi::IMAPIFolder>(), mapi::EntryId());
  }
  const mapi::EntryId folderId = SpecialFolderId(folderType);
  if (folderId.empty()) {
    RaiseViDuroError(std::string(ClassName()) +
                     ".OpenFolderByType failed, because the message store does not have a "
                     "folder of the type you requested!");
  }
  // OpenFolder checks activity and the id again before opening.
  return OpenFolder(folderId, access);
}

mapi::ComPtr<mapi::IMAPIFolder> TViDuroMsgStore::OpenFolderInterface(const mapi::EntryId& folderId,
                                                                     TViDuroAccess access) const {
  // acReadWrite asks for MAPI_MODIFY and acBestAccess for MAPI_BEST_ACCESS; any other access
  // passes 0, which opens read-only.
  mapi::ULONG flags = 0;
  if (access == acReadWrite) {
    flags = mapi::MAPI_MODIFY;
  } else if (access == acBestAccess) {
    flags = mapi::MAPI_BEST_ACCESS;
  }
  mapi::ULONG objectType = 0;
  mapi::IUnknown* object = nullptr;
  const mapi::HRESULT result = m_store->OpenEntry(folderId, nullptr, flags, &objectType, &object);
  // Owning the returned pointer at once releases it on every raise path below.
  const auto opened = mapi::ComPtr<mapi::IUnknown>::Attach(object);
  // Where the provider looked and why it found nothing it could open, after the text.
  const std::string reason = ProviderReason(m_store.get(), result);
  const auto explained = [&reason](std::string text) {
    return reason.empty() ? text : text + "\r\n" + reason;
  };
  // Only S_OK gets past the switch; each other case raises with a text chosen by the error and,
  // for no-access, by the requested access.
  switch (result) {
    case mapi::S_OK:
      break;
    case mapi::MAPI_E_INVALID_OBJECT:
      RaiseOperationFailed<EMAPI_INVALID_OBJECT>(
          ClassName(), "OpenEntry", explained("There is no object with the given EntryID!"),
          result);
    case mapi::MAPI_E_NO_ACCESS:  // also E_ACCESSDENIED
      if (access == acReadWrite) {
        RaiseOperationFailed<EMAPI_NO_ACCESS_READONLY>(
            ClassName(), "OpenEntry",
            explained("An attempt was made to open an object in read/write mode but the "
                      "messagestore is opened in Read Only mode!"),
            result);
      }
      RaiseOperationFailed<EMAPI_NO_ACCESS>(
          ClassName(), "OpenEntry",
          explained("An attempt was made to modify a read-only object or to access an object "
                    "for which the user has insufficient permissions!"),
          result);
    default:
      RaiseMapiError(ClassName(), "OpenEntry", result, reason);
  }
  // OpenEntry may open a message or another non-folder object by its id, so both the type and the
  // pointer are checked.
  if (objectType != mapi::MAPI_FOLDER || !opened) {
    RaiseViDuroError(std::string(ClassName()) +
                     ".OpenContainer failed, because the object that was opened is not a "
                     "container.\r\nUse the openmessage instead!");
  }
  // Without an interface id the provider answers with the object's own interface.
  return mapi::ComPtr<mapi::IMAPIFolder>(static_cast<mapi::IMAPIFolder*>(opened.get()));
}

// Checks run in this order: active store, non-empty id, then Simple MAPI. The session tracks the
// new folder, which keeps this store alive through a shared pointer.
std::shared_ptr<TViDuroFolder> TViDuroMsgStore::OpenFolder(const mapi::EntryId& folderId,
                                                           TViDuroAccess access) {
  RequireActive("OpenFolder");
  if (folderId.empty()) {
    RaiseViDuroError(kInvalidFolderId);
  }
  if (!m_store) {
    RaiseNotSupportedBySimpleMapi(ClassName(), "OpenFolder");
  }
  return Session()->MakeTracked<TViDuroFolder>(
      std::static_pointer_cast<TViDuroMsgStore>(shared_from_this()),
      OpenFolderInterface(folderId, access), folderId);
}

bool TViDuroMsgStore::SameEntryId(const mapi::EntryId& first, const mapi::EntryId& second) const {
  RequireActive("CompareEntryIDs");
  if (!m_store) {
    // With no provider to ask, ids match only when their bytes match.
    return first == second;
  }
  bool same = false;
  // The provider compares the ids, because two different byte sequences can name the same MAPI
  // object.
  RaiseMapiError(ClassName(), "CompareEntryIDs", m_store->CompareEntryIDs(first, second, 0, same));
  return same;
}

void TViDuroMsgStore::ReleaseMapi() {
  // The store interface is dropped before the base class drops its own interfaces.
  DropInterface(m_store);
  TViDuroPropObject::ReleaseMapi();
}

}  // namespace qlx::outlook
