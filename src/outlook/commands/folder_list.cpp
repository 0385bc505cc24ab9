/*
 * Lists every folder of every store the session offers and finds one by its name path. StoreRows
 * reads the stores table and moves the default store to the front. ListFolders opens each store,
 * skipping any that fails to open, and starts a FolderWalk at the store's IPM root. FolderWalk
 * goes depth first, so each folder is appended before its subfolders. Its name stack is copied
 * into each FolderEntry, and its id path keeps it from following a folder back into one of its own
 * ancestors.
 */
#include "outlook/commands/folder_list.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "outlook/layer/errors.h"
#include "outlook/layer/folder.h"
#include "outlook/layer/msg_store.h"
#include "outlook/layer/session.h"
#include "outlook/layer/table.h"
#include "outlook/mapi/prop_tags.h"

namespace qlx::outlook {
namespace {

// One row of the stores table: the entry id used to open the store, and the display name that
// becomes the first element of each folder's names.
struct StoreRow {
  mapi::EntryId id;
  std::u16string name;
};

// The stores table, the default store first.
std::vector<StoreRow> StoreRows(TViDuroSessionImpl& session) {
  mapi::ComPtr<mapi::IMAPITable> rawTable;
  RaiseMapiError(session.ClassName(), "GetMsgStoresTable",
                 session.MapiSession()->GetMsgStoresTable(0, rawTable.Receive()));
  const std::shared_ptr<TViDuroTableImpl> table =
      session.MakeTracked<TViDuroTableImpl>(nullptr, rawTable);
  // These are the only three columns the loop below reads through FieldByTag.
  table->SetColumns({mapi::PR_ENTRYID, mapi::PR_DISPLAY_NAME, mapi::PR_DEFAULT_STORE});
  std::vector<StoreRow> rows;
  std::size_t defaultRow = 0;
  bool defaultFound = false;
  for (table->First(); !table->GetEOF(); table->Next()) {
    // Only the first row flagged as default is remembered; a later row with the flag stays where
    // it is.
    if (!defaultFound && table->FieldByTag(mapi::PR_DEFAULT_STORE).AsBoolean()) {
      defaultRow = rows.size();
      defaultFound = true;
    }
    rows.push_back({table->FieldByTag(mapi::PR_ENTRYID).AsBinary(),
                    table->FieldByTag(mapi::PR_DISPLAY_NAME).AsString()});
  }
  // Rotating the range [default, default+1) to the front moves that one row first and keeps the
  // others in order. For example, rows A, B, C with B as the default become B, A, C.
  if (defaultFound) {
    std::rotate(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(defaultRow),
                rows.begin() + static_cast<std::ptrdiff_t>(defaultRow) + 1);
  }
  return rows;
}

// Holds the state of one store's recursive walk. The path and the names grow and shrink together
// as the walk goes down into a folder and back up.
struct FolderWalk {
  TViDuroMsgStore& store;
  std::vector<FolderEntry>& out;
  // The folders from the root down to the one being listed.
  std::vector<mapi::EntryId> path;
  // The store's name, then each folder name down to the folder being listed. Each pushed entry
  // receives a copy of it.
  std::vector<std::u16string> names;

  void AddFolders(TViDuroFolder& folder) {
    const std::shared_ptr<TViDuroTableImpl> table = folder.GetHierarchyTable();
    table->SetColumns({mapi::PR_ENTRYID});
    for (table->First(); !table->GetEOF(); table->Next()) {
      const mapi::EntryId entryId = table->FieldByTag(mapi::PR_ENTRYID).AsBinary();
      // A hierarchy row whose id is already on the path would lead the walk back into an ancestor
      // and recurse without end, so it is skipped.
      if (std::find(path.begin(), path.end(), entryId) != path.end()) {
        continue;
      }
      const std::shared_ptr<TViDuroFolder> subfolder = store.OpenFolder(entryId, acReadOnly);
      names.push_back(subfolder->DisplayName());
      // The entry is added before the recursion, which is what places a parent ahead of its
      // subfolders.
      out.push_back({names, store.EntryId(), entryId});
      path.push_back(entryId);
      AddFolders(*subfolder);
      // This undoes the two pushes above, so the next sibling starts from the same parent path.
      path.pop_back();
      names.pop_back();
    }
  }
};

}  // namespace

std::vector<FolderEntry> ListFolders(TViDuroSession& session) {
  const std::shared_ptr<TViDuroSessionImpl>& impl = session.Impl();
  // A missing implementation is reported in the same way as an inactive session.
  if (!impl || !impl->Active()) {
    RaiseNotActive("ListFolders", "TViDuroSessionImpl");
  }
  if (!impl->Extended()) {
    RaiseNotSupportedBySimpleMapi(impl->ClassName(), "ListFolders");
  }
  std::vector<FolderEntry> folders;
  for (const StoreRow& row : StoreRows(*impl)) {
    std::shared_ptr<TViDuroMsgStore> store;
    // Only opening the store is guarded. A failure to open the root or a subfolder is raised to
    // the caller.
    try {
      store = impl->OpenMsgStore(row.id, acBestAccess);
    } catch (const std::exception&) {
      continue;  // not offered, as in the picker
    }
    const std::shared_ptr<TViDuroFolder> root = store->OpenFolderByType(ftIPMRoot, acReadOnly);
    // The root's id is seeded into the path so that a subfolder listing the root is not followed.
    // The store's name is seeded into the names, so every entry starts with it.
    FolderWalk walk{*store, folders, {root->EntryId()}, {row.name}};
    walk.AddFolders(*root);
  }
  return folders;
}

// This is a linear search with whole-vector comparison: an exact match of every element, including
// case, and the same number of names.
const FolderEntry* FindFolder(const std::vector<FolderEntry>& folders,
                              const std::vector<std::u16string>& names) {
  for (const FolderEntry& entry : folders) {
    if (entry.names == names) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace qlx::outlook
