/*
 * Presents a Maildir store's folders through IMAPIFolder. Each MaildirFolder is either the virtual
 * IPM root or a single Maildir++ folder, where the empty name is the Inbox at the Maildir's root.
 * Properties and table rows are rebuilt on every call from the StoreState shared through the
 * owning MaildirStore; nothing is cached in the folder. Create, copy and delete are refused on the
 * root and on read-only folders. Messages that cannot be matched to this folder are skipped and
 * reported as MAPI_W_PARTIAL_COMPLETION.
 */
#include "providers/maildir/folder.h"

#include "outlook/mapi/flags.h"
#include "platform/utf.h"
#include "providers/maildir/message.h"
#include "providers/maildir/row_table.h"

namespace qlx::providers::maildir {

namespace {

// Builds one hierarchy-table row: entry id, UTF-16 display name, object type and subfolder flag.
// Props() starts from the same row for a non-root folder.
PropBag FolderRow(StoreState& state, const std::string& folder, bool hasChildren) {
  PropBag row;
  row.Set({mapi::PR_ENTRYID, state.FolderId(folder)});
  row.Set({mapi::ChangePropType(mapi::PR_DISPLAY_NAME, mapi::PT_UNICODE),
           platform::Utf8ToUtf16(FolderDisplayName(folder))});
  row.Set({mapi::PR_OBJECT_TYPE, static_cast<std::int32_t>(mapi::MAPI_FOLDER)});
  row.Set({mapi::PR_SUBFOLDERS, hasChildren});
  return row;
}

// The folders right below `parent` ("" for the IPM root's level).
std::vector<std::string> Children(const std::vector<std::string>& all, const std::string& parent) {
  // GetHierarchyTable calls this once for every listed child, so building that table scans the
  // full folder list once per row.
  std::vector<std::string> children;
  for (const std::string& folder : all) {
    if (ParentFolder(folder) == parent) {
      children.push_back(folder);
    }
  }
  return children;
}

}  // namespace

MaildirFolder::MaildirFolder(mapi::ComPtr<MaildirStore> store, bool isRoot, std::string folder,
                             bool writable)
    : m_store(std::move(store)),
      m_isRoot(isRoot),
      m_folder(std::move(folder)),
      m_writable(writable) {}

PropBag MaildirFolder::Props() const {
  StoreState& state = State();
  PropBag bag;
  if (m_isRoot) {
    // The root names itself as its own parent.
    bag.Set({mapi::PR_ENTRYID, state.RootId()});
    bag.Set({mapi::PR_PARENT_ENTRYID, state.RootId()});
    bag.Set({mapi::ChangePropType(mapi::PR_DISPLAY_NAME, mapi::PT_UNICODE),
             platform::Utf8ToUtf16(state.config.displayName)});
  } else {
    const std::string parent = ParentFolder(m_folder);
    // The Inbox is the Maildir's root, but the top folders are its siblings, not its children.
    const bool hasChildren =
        m_folder != kInboxFolder && !Children(state.maildir.Folders(), m_folder).empty();
    bag = FolderRow(state, m_folder, hasChildren);
    // A folder whose parent name is empty hangs under the IPM root, not under the Inbox.
    bag.Set({mapi::PR_PARENT_ENTRYID, parent.empty() ? state.RootId() : state.FolderId(parent)});
    if (m_folder == kInboxFolder) {
      // Only the Inbox carries the Drafts folder's id.
      bag.Set({mapi::PR_IPM_DRAFTS_ENTRYID, state.FolderId(kDraftsFolder)});
    }
    // This counts every listed file. GetContentsTable drops files that LoadMessage does not
    // return, so its row count can be lower.
    bag.Set({mapi::PR_CONTENT_COUNT,
             static_cast<std::int32_t>(state.maildir.Messages(m_folder).size())});
  }
  bag.Set({mapi::PR_OBJECT_TYPE, static_cast<std::int32_t>(mapi::MAPI_FOLDER)});
  return bag;
}

mapi::HRESULT MaildirFolder::GetProps(const std::vector<mapi::PropTag>& tags, mapi::ULONG /*flags*/,
                                      mapi::PropRow& values) {
  return ReadProps(Props(), tags, mime::SystemCharset(), values);
}

mapi::HRESULT MaildirFolder::GetIDsFromNames(const std::vector<mapi::MapiName>& names,
                                             mapi::ULONG flags, std::vector<mapi::PropTag>& tags) {
  return LookUpNames(State().names, names, flags, tags);
}

// The root holds no messages and gets an empty table. Each message row carries the props that
// LoadMessage produced.
mapi::HRESULT MaildirFolder::GetContentsTable(mapi::ULONG /*flags*/, mapi::IMAPITable** table) {
  std::vector<PropBag> rows;
  if (!m_isRoot) {
    for (const MessageFile& file : State().maildir.Messages(m_folder)) {
      if (auto message = State().LoadMessage(m_folder, file)) {
        rows.push_back(std::move(message->props));
      }
    }
  }
  return Hand(MakeCom<RowTable>(std::move(rows),
                                std::vector<mapi::PropTag>{mapi::PR_ENTRYID, mapi::PR_SUBJECT},
                                mime::SystemCharset()),
              table);
}

mapi::HRESULT MaildirFolder::GetHierarchyTable(mapi::ULONG /*flags*/, mapi::IMAPITable** table) {
  StoreState& state = State();
  const std::vector<std::string> all = state.maildir.Folders();
  std::vector<PropBag> rows;
  if (m_isRoot) {
    // The root lists the Inbox first, always without the subfolder flag, and then the top folders.
    rows.push_back(FolderRow(state, kInboxFolder, false));
  }
  // The Inbox is the Maildir's root, but its Maildir++ folders show beside it under the IPM root.
  if (m_isRoot || !m_folder.empty()) {
    // A non-root folder with an empty name, the Inbox, fails the condition above and lists
    // nothing, because its Maildir++ siblings already appear under the root.
    for (const std::string& child : Children(all, m_isRoot ? "" : m_folder)) {
      rows.push_back(FolderRow(state, child, !Children(all, child).empty()));
    }
  }
  return Hand(MakeCom<RowTable>(std::move(rows),
                                std::vector<mapi::PropTag>{mapi::PR_ENTRYID, mapi::PR_DISPLAY_NAME},
                                mime::SystemCharset()),
              table);
}

mapi::HRESULT MaildirFolder::CreateMessage(const mapi::IID* iid, mapi::ULONG /*flags*/,
                                           mapi::IMessage** message) {
  if (message == nullptr) {
    return mapi::MAPI_E_INVALID_PARAMETER;
  }
  *message = nullptr;
  // The checks run in order: root first, then writability, then interface. The message pointer is
  // already null when any of them fails.
  if (m_isRoot) {
    return m_lastError.Fail(
        mapi::MAPI_E_NO_SUPPORT,
        "the top of the store " + State().maildir.Root().string() + " holds folders, not messages");
  }
  if (!m_writable) {
    return m_lastError.Fail(
        mapi::MAPI_E_NO_ACCESS,
        "the folder " + State().maildir.FolderPath(m_folder).string() + " was opened read-only");
  }
  if (iid != nullptr && *iid != mapi::IID_IMessage && *iid != mapi::IID_IMAPIProp &&
      *iid != mapi::IID_IUnknown) {
    return mapi::MAPI_E_INTERFACE_NOT_SUPPORTED;
  }
  // A new message starts as IPM.Note, flagged read and unsent, and the writable flag is passed on
  // to it.
  MessageProps props;
  props.props.Set({mapi::PR_MESSAGE_CLASS, std::string("IPM.Note")});
  props.props.Set({mapi::PR_MESSAGE_FLAGS,
                   static_cast<std::int32_t>(mapi::MSGFLAG_READ | mapi::MSGFLAG_UNSENT)});
  auto created = MakeCom<MaildirMessage>(m_store, m_folder, std::string(), std::move(props), true);
  return Hand(created, message);
}

mapi::HRESULT MaildirFolder::CopyMessages(const std::vector<mapi::EntryId>& messages,
                                          const mapi::IID* /*iid*/, mapi::IMAPIFolder* destination,
                                          mapi::UiParam, mapi::IMAPIProgress*, mapi::ULONG flags) {
  // The destination must be a MaildirFolder object; any other IMAPIFolder implementation gets
  // MAPI_E_NO_SUPPORT.
  auto* target = dynamic_cast<MaildirFolder*>(destination);
  if (target == nullptr || target->m_isRoot || m_isRoot) {
    return mapi::MAPI_E_NO_SUPPORT;  // only between Maildir folders of our stores
  }
  if (!m_writable || !target->m_writable) {
    return mapi::MAPI_E_NO_ACCESS;
  }
  const bool move = (flags & mapi::MESSAGE_MOVE) != 0;
  bool partial = false;
  for (const mapi::EntryId& id : messages) {
    const auto ref = DecodeEntryId(id);
    // Ids that fail to decode, are not messages, belong to another store or sit in another folder
    // are skipped rather than ending the call.
    if (!ref || ref->kind != EntryKind::Message || !State().Owns(*ref) || ref->folder != m_folder) {
      partial = true;
      continue;
    }
    try {
      // Inside one StoreState a move is a single Maildir Move. Across stores, and for every copy,
      // the file's bytes are read and delivered with the same flags.
      if (move && target->m_store->State() == m_store->State()) {
        partial |= !State().maildir.Move(m_folder, ref->message, target->m_folder);
        continue;
      }
      // A copy is the same file delivered anew, so named properties keep their names even in
      // a store that numbers them differently.
      const auto file = State().maildir.FindMessage(m_folder, ref->message);
      // A message missing from the folder, or a file that cannot be read, counts as partial.
      const auto bytes = file ? ReadMessageFile(file->path) : std::nullopt;
      if (!bytes) {
        partial = true;
        continue;
      }
      target->State().maildir.Deliver(target->m_folder, *bytes, file->flags);
      if (move) {
        // The source is removed only after Deliver returned without throwing, and the result of
        // Remove is not checked here.
        State().maildir.Remove(m_folder, ref->message);
      }
    } catch (const std::system_error& error) {
      // A filesystem error ends the loop at once. Messages already copied or moved stay where they
      // are.
      return ResultOfErrno(error.code().value());
    }
  }
  return partial ? mapi::MAPI_W_PARTIAL_COMPLETION : mapi::S_OK;
}

mapi::HRESULT MaildirFolder::DeleteMessages(const std::vector<mapi::EntryId>& messages,
                                            mapi::UiParam, mapi::IMAPIProgress*, mapi::ULONG) {
  if (m_isRoot) {
    return mapi::MAPI_E_NO_SUPPORT;
  }
  if (!m_writable) {
    return mapi::MAPI_E_NO_ACCESS;
  }
  bool partial = false;
  for (const mapi::EntryId& id : messages) {
    const auto ref = DecodeEntryId(id);
    // The || short-circuits, so Remove runs only for ids that passed every earlier check.
    partial |= !ref || ref->kind != EntryKind::Message || !State().Owns(*ref) ||
               ref->folder != m_folder || !State().maildir.Remove(m_folder, ref->message);
  }
  return partial ? mapi::MAPI_W_PARTIAL_COMPLETION : mapi::S_OK;
}

}  // namespace qlx::providers::maildir
