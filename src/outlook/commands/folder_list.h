#pragma once

// Every folder of every store a session offers, as the folder picker shows them, without a
// window: for listing folders and for finding one by its path.

#include <string>
#include <vector>

#include "outlook/mapi/prop_value.h"

namespace qlx::outlook {

class TViDuroSession;

struct FolderEntry {
  /// The store's display name, then each folder's from below the store's root down to this one.
  std::vector<std::u16string> names;
  mapi::EntryId storeId;
  mapi::EntryId folderId;
};

/// The folders below the root of each store of the active Extended MAPI session: the default
/// store first, then the others in the order the session lists them; within a store each folder
/// before its subfolders, in the order the provider lists them. A store that cannot be opened
/// is left out, as the picker leaves it out; a folder listing one of its own ancestors is not
/// followed. Raises the layer's errors for everything else.
std::vector<FolderEntry> ListFolders(TViDuroSession& session);

/// The first entry whose names are exactly `names`, or nullptr.
const FolderEntry* FindFolder(const std::vector<FolderEntry>& folders,
                              const std::vector<std::u16string>& names);

}  // namespace qlx::outlook
