#pragma once

// Folders and message stores, bound to their descriptions in the world by entry id.

#include "prop_object.h"

namespace qlx::outlook::testing {

class Folder final : public PropObject<mapi::IMAPIFolder> {
 public:
  Folder(Recorder& recorder, mapi::EntryId entryId);

  // The saved messages of the folder.
  mapi::HRESULT GetContentsTable(mapi::ULONG flags, mapi::IMAPITable** table) override;
  // The folder's children, one level.
  mapi::HRESULT GetHierarchyTable(mapi::ULONG flags, mapi::IMAPITable** table) override;
  // A new, unsaved message in this folder with the next entry id.
  mapi::HRESULT CreateMessage(const mapi::IID* iid, mapi::ULONG flags,
                              mapi::IMessage** message) override;
  // Needs one of our folders as destination. MESSAGE_MOVE moves the messages and gives them
  // new entry ids; otherwise the copies get new ids. An id not in this folder:
  // MAPI_W_PARTIAL_COMPLETION.
  mapi::HRESULT CopyMessages(const std::vector<mapi::EntryId>& messages, const mapi::IID* iid,
                             mapi::IMAPIFolder* destination, mapi::UiParam uiParam,
                             mapi::IMAPIProgress* progress, mapi::ULONG flags) override;
  mapi::HRESULT DeleteMessages(const std::vector<mapi::EntryId>& messages, mapi::UiParam uiParam,
                               mapi::IMAPIProgress* progress, mapi::ULONG flags) override;

  std::string Describe() const override { return "folder" + text::Bytes(m_entryId); }

 private:
  bool Offers(const mapi::IID& iid) const override {
    return iid == mapi::IID_IMAPIFolder || iid == mapi::IID_IMAPIContainer ||
           iid == mapi::IID_IMAPIProp;
  }
  std::optional<mapi::PropRow> Current() const override;
  mapi::PropRow* Written() override;
  // A table whose rows `list` gives from the world for this folder.
  using Lister = void (*)(const World& world, const mapi::EntryId& folder, mapi::RowSet& rows);
  mapi::HRESULT OpenTable(const std::string& method, mapi::ULONG flags, mapi::IMAPITable** table,
                          Lister list);

  mapi::EntryId m_entryId;
};

class Store final : public PropObject<mapi::IMsgStore> {
 public:
  Store(Recorder& recorder, mapi::EntryId entryId);

  // A folder or message of the world by its id (in any store); an empty id is this store's
  // root folder; an unknown one MAPI_E_NOT_FOUND. The folder's own objectType and openResult
  // apply.
  mapi::HRESULT OpenEntry(const mapi::EntryId& entryId, const mapi::IID* iid, mapi::ULONG flags,
                          mapi::ULONG* objectType, mapi::IUnknown** object) override;
  mapi::HRESULT GetReceiveFolder(const std::string& messageClass, mapi::ULONG flags,
                                 mapi::EntryId& entryId, std::string* explicitClass) override;
  mapi::HRESULT CompareEntryIDs(const mapi::EntryId& first, const mapi::EntryId& second,
                                mapi::ULONG flags, bool& same) override;

  std::string Describe() const override { return "store" + text::Bytes(m_entryId); }

 private:
  bool Offers(const mapi::IID& iid) const override {
    return iid == mapi::IID_IMsgStore || iid == mapi::IID_IMAPIProp;
  }
  std::optional<mapi::PropRow> Current() const override;
  mapi::PropRow* Written() override;

  mapi::EntryId m_entryId;
};

}  // namespace qlx::outlook::testing
