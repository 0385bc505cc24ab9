/*
 * Folder and Store are thin views on the recorder's world: each keeps only an entry id and looks
 * its description up again on every call, so a test's changes to the world, and removals, show at
 * once. Every method first records its call and returns any injected failure before touching the
 * world; otherwise it works on the world's folders and messages and gives an injected success code
 * in place of S_OK. Message objects address records by index into world.messages, so new and
 * copied messages are appended, deletion only sets a flag, and a move changes a record in place.
 */
#include "folder.h"

#include "message.h"
#include "table.h"

namespace qlx::outlook::testing {

namespace {

// out.size() > 1 means an id already follows the "[", so the comma goes before every id but the
// first: two ids give "[<01>,<02>]", none "[]".
std::string IdList(const std::vector<mapi::EntryId>& ids) {
  std::string out = "[";
  for (const mapi::EntryId& id : ids) {
    out += (out.size() > 1 ? "," : "") + text::Bytes(id);
  }
  return out + "]";
}

}  // namespace

Folder::Folder(Recorder& recorder, mapi::EntryId entryId)
    : PropObject(recorder, "IMAPIFolder"), m_entryId(std::move(entryId)) {}

// The folder's row as FolderProps builds it, or nullopt once the id no longer names a folder.
std::optional<mapi::PropRow> Folder::Current() const {
  const FolderSpec* folder = recorder().world.FindFolder(m_entryId);
  return folder == nullptr ? std::nullopt : std::optional(FolderProps(*folder));
}

// Points into the FolderSpec itself, so writes land in the world; null when the folder is gone.
// The pointer lasts only while world.folders is not resized.
mapi::PropRow* Folder::Written() {
  FolderSpec* folder = recorder().world.FindFolder(m_entryId);
  return folder == nullptr ? nullptr : &folder->props;
}

mapi::HRESULT Folder::OpenTable(const std::string& method, mapi::ULONG flags,
                                mapi::IMAPITable** table, Lister list) {
  *table = nullptr;
  const auto injected = Record(method, text::Hex(flags));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  // Checked at open time only; the table itself does not check again.
  if (!Current()) {
    return mapi::MAPI_E_OBJECT_DELETED;
  }
  Recorder& shared = recorder();
  *table = new Table(shared, [&shared, id = m_entryId, list] {
    mapi::RowSet rows;
    list(shared.world, id, rows);
    return rows;
  });
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT Folder::GetContentsTable(mapi::ULONG flags, mapi::IMAPITable** table) {
  return OpenTable("GetContentsTable", flags, table,
                   [](const World& world, const mapi::EntryId& folder, mapi::RowSet& rows) {
                     for (const MessageRecord* message : world.MessagesIn(folder)) {
                       rows.push_back(MessageProps(*message));
                     }
                   });
}

mapi::HRESULT Folder::GetHierarchyTable(mapi::ULONG flags, mapi::IMAPITable** table) {
  return OpenTable("GetHierarchyTable", flags, table,
                   [](const World& world, const mapi::EntryId& folder, mapi::RowSet& rows) {
                     // Only direct children, whose parent equals this folder's id; grandchildren
                     // are not listed.
                     for (const FolderSpec& child : world.folders) {
                       if (child.parent == folder) {
                         rows.push_back(FolderProps(child));
                       }
                     }
                   });
}

mapi::HRESULT Folder::CreateMessage(const mapi::IID* iid, mapi::ULONG flags,
                                    mapi::IMessage** message) {
  *message = nullptr;
  const auto injected = Record("CreateMessage", text::Join({text::Iid(iid), text::Hex(flags)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  World& world = recorder().world;
  const FolderSpec* folder = world.FindFolder(m_entryId);
  if (folder == nullptr) {
    return mapi::MAPI_E_OBJECT_DELETED;
  }
  MessageRecord record;
  // The new record takes the folder's store and a fresh id from the world.
  record.store = folder->store;
  record.folder = m_entryId;
  record.entryId = world.NewMessageId();
  world.messages.push_back(std::move(record));
  *message = new Message(recorder(), world.messages.size() - 1);
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT Folder::CopyMessages(const std::vector<mapi::EntryId>& messages, const mapi::IID* iid,
                                   mapi::IMAPIFolder* destination, mapi::UiParam uiParam,
                                   mapi::IMAPIProgress*, mapi::ULONG flags) {
  const auto injected = Record(
      "CopyMessages", text::Join({IdList(messages), text::Iid(iid), DescribeObject(destination),
                                  std::to_string(uiParam), text::Hex(flags)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  World& world = recorder().world;
  // The destination must be one of this provider's Folder objects naming a folder still in the
  // world; a null, foreign or vanished destination gives MAPI_E_INVALID_PARAMETER before any
  // message is touched.
  const auto* target = dynamic_cast<const Folder*>(destination);
  const FolderSpec* targetSpec = target == nullptr ? nullptr : world.FindFolder(target->m_entryId);
  if (targetSpec == nullptr) {
    return mapi::MAPI_E_INVALID_PARAMETER;
  }
  const mapi::EntryId targetId = targetSpec->entryId;
  const mapi::EntryId targetStore = targetSpec->store;
  bool partial = false;
  for (const mapi::EntryId& id : messages) {
    MessageRecord* found = world.FindMessage(id);
    // An unknown id, or one in another folder, is skipped and marks the result partial; the
    // remaining ids are still handled.
    if (found == nullptr || found->folder != m_entryId) {
      partial = true;
      continue;
    }
    // A move keeps the same record, and so the same index, but gives it a new id, folder and
    // store.
    if ((flags & mapi::MESSAGE_MOVE) != 0) {
      found->entryId = world.NewMessageId();
      found->folder = targetId;
      found->store = targetStore;
    } else {
      // Copied out before push_back, which may reallocate world.messages and leave `found`
      // dangling.
      MessageRecord copy = *found;
      copy.entryId = world.NewMessageId();
      copy.folder = targetId;
      copy.store = targetStore;
      world.messages.push_back(std::move(copy));
    }
  }
  // A partial result replaces even an injected success code.
  return partial ? mapi::MAPI_W_PARTIAL_COMPLETION : injected.value_or(mapi::S_OK);
}

mapi::HRESULT Folder::DeleteMessages(const std::vector<mapi::EntryId>& messages,
                                     mapi::UiParam uiParam, mapi::IMAPIProgress*,
                                     mapi::ULONG flags) {
  const auto injected = Record(
      "DeleteMessages", text::Join({IdList(messages), std::to_string(uiParam), text::Hex(flags)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  bool partial = false;
  for (const mapi::EntryId& id : messages) {
    MessageRecord* found = recorder().world.FindMessage(id);
    if (found == nullptr || found->folder != m_entryId) {
      partial = true;
    } else {
      // Only flagged, so the record keeps its index and Message objects holding that index still
      // reach it.
      found->deleted = true;
    }
  }
  return partial ? mapi::MAPI_W_PARTIAL_COMPLETION : injected.value_or(mapi::S_OK);
}

Store::Store(Recorder& recorder, mapi::EntryId entryId)
    : PropObject(recorder, "IMsgStore"), m_entryId(std::move(entryId)) {}

std::optional<mapi::PropRow> Store::Current() const {
  const StoreSpec* store = recorder().world.FindStore(m_entryId);
  return store == nullptr ? std::nullopt : std::optional(StoreProps(*store));
}

mapi::PropRow* Store::Written() {
  StoreSpec* store = recorder().world.FindStore(m_entryId);
  return store == nullptr ? nullptr : &store->props;
}

// A failure leaves the object null and, when asked for, the object type 0.
mapi::HRESULT Store::OpenEntry(const mapi::EntryId& entryId, const mapi::IID* iid,
                               mapi::ULONG flags, mapi::ULONG* objectType,
                               mapi::IUnknown** object) {
  *object = nullptr;
  if (objectType != nullptr) {
    *objectType = 0;
  }
  const auto injected =
      Record("OpenEntry", text::Join({text::Bytes(entryId), text::Iid(iid), text::Hex(flags)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  World& world = recorder().world;
  const FolderSpec* folder = nullptr;
  // An empty id means this store's root: its first folder with no parent, in world order.
  if (entryId.empty()) {
    for (const FolderSpec& candidate : world.folders) {
      if (candidate.store == m_entryId && candidate.parent.empty()) {
        folder = &candidate;
        break;
      }
    }
  } else {
    folder = world.FindFolder(entryId);
  }
  if (folder != nullptr) {
    // A folder's failing openResult is returned after the call is logged, leaving the object null.
    if (mapi::Failed(folder->openResult)) {
      return folder->openResult;
    }
    if (objectType != nullptr) {
      *objectType = folder->objectType;
    }
    // An injected success code wins over the folder's own openResult.
    const mapi::HRESULT result = injected.value_or(folder->openResult);
    *object = static_cast<mapi::IMAPIFolder*>(new Folder(recorder(), folder->entryId));
    return result;
  }
  // Not a folder: the first non-deleted message with this id, searched across all stores.
  for (std::size_t i = 0; i < world.messages.size(); ++i) {
    if (world.messages[i].entryId == entryId && !world.messages[i].deleted) {
      if (objectType != nullptr) {
        *objectType = mapi::MAPI_MESSAGE;
      }
      *object = static_cast<mapi::IMessage*>(new Message(recorder(), i));
      return injected.value_or(mapi::S_OK);
    }
  }
  return mapi::MAPI_E_NOT_FOUND;
}

mapi::HRESULT Store::GetReceiveFolder(const std::string& messageClass, mapi::ULONG flags,
                                      mapi::EntryId& entryId, std::string* explicitClass) {
  // Outputs cleared first so every failure leaves them empty.
  entryId.clear();
  if (explicitClass != nullptr) {
    explicitClass->clear();
  }
  const auto injected =
      Record("GetReceiveFolder", text::Join({text::Quoted(messageClass), text::Hex(flags)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  const StoreSpec* store = recorder().world.FindStore(m_entryId);
  if (store == nullptr) {
    return mapi::MAPI_E_OBJECT_DELETED;
  }
  // The message class asked for plays no part: a store with a receive folder returns it with the
  // explicit class "IPM", one without gives MAPI_E_NOT_FOUND.
  if (store->receiveFolder.empty()) {
    return mapi::MAPI_E_NOT_FOUND;
  }
  entryId = store->receiveFolder;
  if (explicitClass != nullptr) {
    *explicitClass = "IPM";
  }
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT Store::CompareEntryIDs(const mapi::EntryId& first, const mapi::EntryId& second,
                                     mapi::ULONG flags, bool& same) {
  // Delegates to the shared CompareIds of the base class.
  return CompareIds(first, second, flags, same);
}

}  // namespace qlx::outlook::testing
