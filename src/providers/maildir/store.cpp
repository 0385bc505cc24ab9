/*
 * MaildirStore presents one StoreState as IMsgStore. GetProps fills a bag with fixed values and
 * with entry ids built from the state, then lets ReadProps pick the requested tags. OpenEntry
 * decodes an entry id, an empty one meaning this store's IPM root. It hands ids of other stores to
 * a temporary MaildirStore on the sibling state. Otherwise it builds a MaildirMessage or
 * MaildirFolder that keeps a pointer to this store. Failures with a reason are recorded in
 * m_lastError.
 */
#include "providers/maildir/store.h"

#include "outlook/mapi/flags.h"
#include "platform/utf.h"
#include "providers/maildir/folder.h"
#include "providers/maildir/message.h"

namespace qlx::providers::maildir {

MaildirStore::MaildirStore(std::shared_ptr<StoreState> state, bool writable,
                           std::vector<std::shared_ptr<StoreState>> siblings)
    : m_state(std::move(state)), m_writable(writable), m_siblings(std::move(siblings)) {}

mapi::HRESULT MaildirStore::GetProps(const std::vector<mapi::PropTag>& tags, mapi::ULONG /*flags*/,
                                     mapi::PropRow& values) {
  PropBag bag;
  bag.Set({mapi::PR_ENTRYID, m_state->StoreId()});
  // The record key is the same bytes as the entry id.
  bag.Set({mapi::PR_RECORD_KEY, m_state->StoreId()});
  bag.Set({mapi::PR_OBJECT_TYPE, static_cast<std::int32_t>(mapi::MAPI_STORE)});
  bag.Set({mapi::ChangePropType(mapi::PR_DISPLAY_NAME, mapi::PT_UNICODE),
           platform::Utf8ToUtf16(m_state->config.displayName)});
  bag.Set({mapi::PR_STORE_SUPPORT_MASK, static_cast<std::int32_t>(kStoreSupportMask)});
  bag.Set({mapi::PR_DEFAULT_STORE, m_state->config.isDefault});
  bag.Set({mapi::PR_IPM_SUBTREE_ENTRYID, m_state->RootId()});
  // The special folder ids are built from the folder names alone; whether those folders exist is
  // not checked here.
  bag.Set({mapi::PR_IPM_OUTBOX_ENTRYID, m_state->FolderId(kOutboxFolder)});
  bag.Set({mapi::PR_IPM_WASTEBASKET_ENTRYID, m_state->FolderId(kTrashFolder)});
  bag.Set({mapi::PR_IPM_SENTMAIL_ENTRYID, m_state->FolderId(kSentFolder)});
  return ReadProps(bag, tags, mime::SystemCharset(), values);
}

mapi::HRESULT MaildirStore::GetIDsFromNames(const std::vector<mapi::MapiName>& names,
                                            mapi::ULONG flags, std::vector<mapi::PropTag>& tags) {
  return LookUpNames(m_state->names, names, flags, tags);
}

mapi::HRESULT MaildirStore::OpenEntry(const mapi::EntryId& entryId, const mapi::IID* iid,
                                      mapi::ULONG flags, mapi::ULONG* objectType,
                                      mapi::IUnknown** object) {
  if (object == nullptr) {
    return mapi::MAPI_E_INVALID_PARAMETER;
  }
  *object = nullptr;
  // An empty entry id stands for this store's root and carries this store's path, so the ownership
  // check below passes.
  const auto ref = entryId.empty() ? std::optional<EntryRef>(EntryRef{
                                         EntryKind::IpmRoot, m_state->config.path.string(), {}, {}})
                                   : DecodeEntryId(entryId);
  if (!ref) {
    return mapi::MAPI_E_INVALID_ENTRYID;
  }
  if (!m_state->Owns(*ref)) {
    // A folder picked in any store of the session is opened through the default one.
    for (const auto& sibling : m_siblings) {
      // The temporary store keeps this store's write access; its error text is copied so that
      // GetLastError on this object reports it.
      if (sibling != m_state && sibling->Owns(*ref)) {
        auto opener = MakeCom<MaildirStore>(sibling, m_writable, m_siblings);
        const mapi::HRESULT result = opener->OpenEntry(entryId, iid, flags, objectType, object);
        m_lastError.CopyFrom(opener->m_lastError);
        return result;
      }
    }
    return mapi::MAPI_E_INVALID_OBJECT;
  }
  // A store's own entry id does not open through OpenEntry.
  if (ref->kind == EntryKind::Store) {
    return mapi::MAPI_E_INVALID_OBJECT;
  }
  // MAPI_MODIFY on a read-only store fails, but MAPI_BEST_ACCESS there quietly yields a read-only
  // object; on a writable store, an object is writable only when one of those two flags is given.
  const bool wantsWrite = (flags & mapi::MAPI_MODIFY) != 0;
  if (wantsWrite && !m_writable) {
    return m_lastError.Fail(mapi::MAPI_E_NO_ACCESS,
                            "the store " + m_state->maildir.Root().string() + " is open read-only");
  }
  const bool writable = m_writable && (flags & (mapi::MAPI_MODIFY | mapi::MAPI_BEST_ACCESS)) != 0;
  // Each folder or message made below holds the store through this pointer.
  mapi::ComPtr<MaildirStore> self(this);
  if (ref->kind == EntryKind::Message) {
    // A message missing from the folder and a file that cannot be read give the same error.
    const auto file = m_state->maildir.FindMessage(ref->folder, ref->message);
    auto loaded = file ? m_state->LoadMessage(ref->folder, *file) : std::nullopt;
    if (!loaded) {
      return m_lastError.Fail(mapi::MAPI_E_INVALID_OBJECT,
                              "the message " + ref->message + " is not in " +
                                  m_state->maildir.FolderPath(ref->folder).string());
    }
    // The interface is checked only after the message has been read from disk.
    if (iid != nullptr && *iid != mapi::IID_IMessage && *iid != mapi::IID_IMAPIProp &&
        *iid != mapi::IID_IUnknown) {
      return mapi::MAPI_E_INTERFACE_NOT_SUPPORTED;
    }
    auto message =
        MakeCom<MaildirMessage>(self, ref->folder, ref->message, std::move(*loaded), writable);
    if (objectType != nullptr) {
      *objectType = mapi::MAPI_MESSAGE;
    }
    // Converting through IMessage* picks the IUnknown of the IMessage base.
    return Hand(mapi::ComPtr<mapi::IUnknown>(static_cast<mapi::IMessage*>(message.get())), object);
  }
  const bool isRoot = ref->kind == EntryKind::IpmRoot;
  // The root skips the existence check; any other folder must be on disk.
  if (!isRoot && !m_state->maildir.FolderExists(ref->folder)) {
    return m_lastError.Fail(
        mapi::MAPI_E_INVALID_OBJECT,
        "there is no Maildir folder at " + m_state->maildir.FolderPath(ref->folder).string());
  }
  if (iid != nullptr && *iid != mapi::IID_IMAPIFolder && *iid != mapi::IID_IMAPIContainer &&
      *iid != mapi::IID_IMAPIProp && *iid != mapi::IID_IUnknown) {
    return mapi::MAPI_E_INTERFACE_NOT_SUPPORTED;
  }
  auto folder = MakeCom<MaildirFolder>(self, isRoot, ref->folder, writable);
  if (objectType != nullptr) {
    *objectType = mapi::MAPI_FOLDER;
  }
  return Hand(mapi::ComPtr<mapi::IUnknown>(static_cast<mapi::IMAPIFolder*>(folder.get())), object);
}

mapi::HRESULT MaildirStore::GetReceiveFolder(const std::string& /*messageClass*/,
                                             mapi::ULONG /*flags*/, mapi::EntryId& entryId,
                                             std::string* explicitClass) {
  // Every class arrives in the Inbox.
  entryId = m_state->FolderId(kInboxFolder);
  // No explicit message class is reported, since the same folder serves every class.
  if (explicitClass != nullptr) {
    explicitClass->clear();
  }
  return mapi::S_OK;
}

mapi::HRESULT MaildirStore::CompareEntryIDs(const mapi::EntryId& first, const mapi::EntryId& second,
                                            mapi::ULONG /*flags*/, bool& same) {
  same = SameEntry(first, second);
  return mapi::S_OK;
}

}  // namespace qlx::providers::maildir
