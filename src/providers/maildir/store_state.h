#pragma once

// What every object opened on one store shares: its configuration, its Maildir, its named
// properties, and the ids and messages it reads from disk.

#include <memory>
#include <optional>

#include "outlook/mapi/flags.h"
#include "outlook/mapi/objects.h"
#include "providers/maildir/entry_id.h"
#include "providers/maildir/maildir.h"
#include "providers/maildir/message_props.h"
#include "providers/maildir/store_config.h"

namespace qlx::providers::maildir {

// Not offered: RTF kept as RTF (it is turned into the body, so the reader calls RTFSync),
// submitting, notifications, searching, sorting, multi-valued properties.
inline constexpr mapi::ULONG kStoreSupportMask =
    mapi::STORE_ENTRYID_UNIQUE | mapi::STORE_MODIFY_OK | mapi::STORE_CREATE_OK |
    mapi::STORE_ATTACH_OK | mapi::STORE_RESTRICTION_OK | mapi::STORE_HTML_OK | mapi::STORE_ANSI_OK |
    mapi::STORE_UNICODE_OK;

struct StoreState {
  explicit StoreState(StoreConfig storeConfig);

  mapi::EntryId StoreId() const;
  mapi::EntryId RootId() const;
  mapi::EntryId FolderId(const std::string& folder) const;
  mapi::EntryId MessageId(const std::string& folder, const std::string& uniqueName) const;
  // Whether `ref` names something in this store.
  bool Owns(const EntryRef& ref) const;

  // A message file's properties, recipients and attachments, with its entry ids and flags.
  // Nothing when the file cannot be read.
  std::optional<MessageProps> LoadMessage(const std::string& folder, const MessageFile& file);

  StoreConfig config;
  Maildir maildir;
  NameMap names;
};

// The two entry ids name the same object (compared by what they name when both are ours).
bool SameEntry(const mapi::EntryId& first, const mapi::EntryId& second);

// GetIDsFromNames over a store's names: PT_UNSPECIFIED tags; unknown names without MAPI_CREATE
// give PT_ERROR tags and MAPI_W_ERRORS_RETURNED.
mapi::HRESULT LookUpNames(NameMap& names, const std::vector<mapi::MapiName>& wanted,
                          mapi::ULONG flags, std::vector<mapi::PropTag>& tags);

// The MAPI result for a failed file system call.
mapi::HRESULT ResultOfErrno(int error);

}  // namespace qlx::providers::maildir
