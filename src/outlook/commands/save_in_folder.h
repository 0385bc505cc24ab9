#pragma once

// "Save in Outlook folder" without the asking: the caller picks the folder in between.

#include <memory>

#include "outlook/commands/shown_message.h"
#include "outlook/mapi/prop_value.h"

namespace qlx::outlook {

class TViDuroFolder;
class TViDuroMsgStore;
class TViDuroSession;

class SaveInOutlookFolder {
 public:
  /// The common start of the commands, then the default store, read-write. The session stays
  /// logged on afterwards.
  SaveInOutlookFolder(TViDuroSession& session, const ShownMessage& shown);

  /// The default store's entry id, to preselect the store the folder is picked from.
  mapi::EntryId DefaultStoreId() const;

  /// Opens the folder through the default store and saves the shown message into it as a
  /// received, unread note with its sender and recipients. Raises the layer's errors, each
  /// preceded by a line naming the folder; a message that was not saved is discarded by the
  /// store.
  void Save(const mapi::EntryId& folderId);

 private:
  void SaveInto(TViDuroFolder& folder);

  ShownMessage m_shown;
  std::shared_ptr<TViDuroMsgStore> m_store;
};

}  // namespace qlx::outlook
