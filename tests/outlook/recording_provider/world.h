#pragma once

// The in-memory MAPI world of the recording provider: stores, their folder trees and the
// messages in them. A test describes it before logon and reads it back afterwards; the
// provider's objects look their data up here on every call, so a change made by the test
// between calls is seen at once. Plain data only: both the provider and the test build it.

#include <cstdint>
#include <string>
#include <vector>

#include "outlook/mapi/flags.h"
#include "outlook/mapi/objects.h"

namespace qlx::outlook::testing {

namespace mapi = qlx::outlook::mapi;

struct StoreSpec {
  mapi::EntryId entryId;
  std::string displayName;
  bool isDefault = false;
  // Further store properties: PR_STORE_SUPPORT_MASK, the special folders' entry ids, ...
  // PR_ENTRYID, PR_DISPLAY_NAME and PR_DEFAULT_STORE come from the fields above unless given
  // here.
  mapi::PropRow props;
  // What OpenMsgStore answers for this store when no result is injected.
  mapi::HRESULT openResult = mapi::S_OK;
  // GetReceiveFolder's answer (the Inbox); empty: MAPI_E_NOT_FOUND.
  mapi::EntryId receiveFolder;
};

struct FolderSpec {
  mapi::EntryId store;
  mapi::EntryId entryId;
  std::string displayName;
  // Empty for the store's root folder. A folder's hierarchy table lists the folders naming it
  // as parent, in the order they stand in World::folders.
  mapi::EntryId parent;
  // Further properties (the Inbox's PR_IPM_*_ENTRYID). PR_ENTRYID, PR_DISPLAY_NAME and
  // PR_PARENT_ENTRYID come from the fields above unless given here.
  mapi::PropRow props;
  // The type OpenEntry reports: another value than MAPI_FOLDER tests "not a container".
  mapi::ULONG objectType = mapi::MAPI_FOLDER;
  // What OpenEntry answers for this folder when no result is injected.
  mapi::HRESULT openResult = mapi::S_OK;
};

struct AttachmentRecord {
  mapi::ULONG number = 0;
  // What was written (PR_ATTACH_NUM is added when read).
  mapi::PropRow props;
  std::vector<mapi::ULONG> saveFlags;  // one entry per successful SaveChanges
  bool deleted = false;
};

struct MessageRecord {
  mapi::EntryId store;
  mapi::EntryId folder;
  // A move gives the message a new entry id in its new folder, as most stores do.
  mapi::EntryId entryId;
  // What was written or seeded. Reading adds PR_ENTRYID, PR_PARENT_ENTRYID, PR_MSG_STATUS 0
  // and PR_MESSAGE_FLAGS 9 (read, unsent) where these are absent.
  mapi::PropRow props;
  // The rows as last given to ModifyRecipients.
  mapi::AdrList recipients;
  std::vector<AttachmentRecord> attachments;
  std::vector<mapi::ULONG> saveFlags;  // one entry per successful SaveChanges
  // Contents tables list saved messages only; seeded messages count as saved.
  bool saved = false;
  bool submitted = false;
  bool deleted = false;
};

// One stream handed out by OpenProperty or WrapCompressedRTFStream.
struct StreamRecord {
  std::string owner;  // "message<4D0001>", "attach<4D0001#0>"
  mapi::PropTag tag = 0;
  bool wrapped = false;  // WrapCompressedRTFStream's uncompressed side
  mapi::Binary bytes;
  std::vector<mapi::ULONG> writeSizes;
  std::vector<mapi::ULONG> commitFlags;
};

// A named property that GetIDsFromNames gave an id.
struct NamedProp {
  mapi::IID propertySet;
  std::u16string name;
  std::uint16_t id = 0;
};

// The value of `tag` in `row`: the exact tag, or for a PT_UNSPECIFIED tag any value with its
// id; nullptr when absent.
inline const mapi::PropValue* FindValue(const mapi::PropRow& row, mapi::PropTag tag) {
  for (const mapi::PropValue& value : row) {
    if (value.tag == tag || (mapi::PropType(tag) == mapi::PT_UNSPECIFIED &&
                             mapi::PropId(value.tag) == mapi::PropId(tag))) {
      return &value;
    }
  }
  return nullptr;
}

// Sets `value` in `row`, replacing any value with the same property id.
inline void PutValue(mapi::PropRow& row, mapi::PropValue value) {
  for (mapi::PropValue& existing : row) {
    if (mapi::PropId(existing.tag) == mapi::PropId(value.tag)) {
      existing = std::move(value);
      return;
    }
  }
  row.push_back(std::move(value));
}

struct World {
  std::vector<StoreSpec> stores;
  std::vector<FolderSpec> folders;
  std::vector<MessageRecord> messages;  // seeded and created, never removed (see `deleted`)
  // Numbers the entry ids of created, copied and moved messages: 4D nn nn.
  std::uint16_t nextMessageNumber = 1;

  // The references stay valid until the next Add of the same kind.
  StoreSpec& AddStore(mapi::EntryId entryId, std::string displayName, bool isDefault = false) {
    stores.push_back({std::move(entryId), std::move(displayName), isDefault, {}, mapi::S_OK, {}});
    return stores.back();
  }
  FolderSpec& AddFolder(mapi::EntryId store, mapi::EntryId entryId, std::string displayName,
                        mapi::EntryId parent = {}) {
    folders.push_back({std::move(store),
                       std::move(entryId),
                       std::move(displayName),
                       std::move(parent),
                       {},
                       mapi::MAPI_FOLDER,
                       mapi::S_OK});
    return folders.back();
  }
  // A saved message in `folder` (which must exist), with a fresh entry id.
  MessageRecord& AddMessage(const mapi::EntryId& folder, mapi::PropRow props = {}) {
    MessageRecord record;
    const FolderSpec* parent = FindFolder(folder);
    record.store = parent == nullptr ? mapi::EntryId{} : parent->store;
    record.folder = folder;
    record.entryId = NewMessageId();
    record.props = std::move(props);
    record.saved = true;
    messages.push_back(std::move(record));
    return messages.back();
  }
  mapi::EntryId NewMessageId() {
    const std::uint16_t number = nextMessageNumber++;
    return {0x4D, static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)};
  }

  StoreSpec* FindStore(const mapi::EntryId& entryId) {
    for (StoreSpec& store : stores) {
      if (store.entryId == entryId) {
        return &store;
      }
    }
    return nullptr;
  }
  FolderSpec* FindFolder(const mapi::EntryId& entryId) {
    for (FolderSpec& folder : folders) {
      if (folder.entryId == entryId) {
        return &folder;
      }
    }
    return nullptr;
  }
  // A message that is not deleted.
  MessageRecord* FindMessage(const mapi::EntryId& entryId) {
    for (MessageRecord& message : messages) {
      if (message.entryId == entryId && !message.deleted) {
        return &message;
      }
    }
    return nullptr;
  }
  // The messages a contents table of `folder` lists: saved and not deleted.
  std::vector<const MessageRecord*> MessagesIn(const mapi::EntryId& folder) const {
    std::vector<const MessageRecord*> found;
    for (const MessageRecord& message : messages) {
      if (message.folder == folder && message.saved && !message.deleted) {
        found.push_back(&message);
      }
    }
    return found;
  }
};

}  // namespace qlx::outlook::testing
