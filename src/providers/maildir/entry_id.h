#pragma once

// The provider's entry ids: the four flag bytes of a long-term id, the provider's GUID, a
// version byte, the kind of object, and then the store's path, the folder's Maildir++ name and
// the message's unique name as length-prefixed UTF-8. They name files, not memory, so they stay
// valid across restarts.

#include <cstdint>
#include <optional>
#include <string>

#include "outlook/mapi/prop_value.h"

namespace qlx::providers::maildir {

enum class EntryKind : std::uint8_t { Store = 1, Folder = 2, IpmRoot = 3, Message = 4 };

struct EntryRef {
  EntryKind kind = EntryKind::Store;
  std::string storePath;
  std::string folder;   // "" is the Inbox (the Maildir's root), ".Sent" a Maildir++ folder
  std::string message;  // the unique name without the ":2,flags" info

  friend bool operator==(const EntryRef&, const EntryRef&) = default;
};

outlook::mapi::EntryId EncodeEntryId(const EntryRef& ref);
// Nothing when the bytes are not one of ours or are cut short.
std::optional<EntryRef> DecodeEntryId(const outlook::mapi::EntryId& id);

}  // namespace qlx::providers::maildir
