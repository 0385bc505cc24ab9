#pragma once

// A folder of a message store.

#include <memory>
#include <string>

#include "outlook/layer/mapi_object.h"

namespace qlx::outlook {

class IViDuroMessage;
class TViDuroMsgStore;
class TViDuroTableImpl;

class TViDuroFolder : public TViDuroPropObject {
 public:
  TViDuroFolder(std::shared_ptr<TViDuroSessionImpl> session, std::shared_ptr<TViDuroMsgStore> store,
                mapi::ComPtr<mapi::IMAPIFolder> folder, mapi::EntryId entryId);
  const char* ClassName() const override { return "TViDuroFolder"; }

  mapi::IMAPIFolder* MapiFolder() const { return m_folder.get(); }
  std::shared_ptr<TViDuroMsgStore> Store() const;
  const mapi::EntryId& EntryId() const { return m_entryId; }
  std::u16string DisplayName() const;

  // A new message of `messageClass`: "IPM.Note" gives a TIpmNoteMessage. PR_MESSAGE_CLASS is
  // set and the object is marked new.
  std::shared_ptr<IViDuroMessage> CreateMessage(const std::string& messageClass);
  // The subfolders' table (IMAPIContainer::GetHierarchyTable).
  std::shared_ptr<TViDuroTableImpl> GetHierarchyTable();

  void ReleaseMapi() override;

 private:
  mapi::ComPtr<mapi::IMAPIFolder> m_folder;
  mapi::EntryId m_entryId;
};

}  // namespace qlx::outlook
