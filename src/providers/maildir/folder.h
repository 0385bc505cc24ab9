/*
 * MaildirFolder holds a counted reference to its MaildirStore and reaches the shared StoreState
 * through it. Its root flag, folder name and writable flag are fixed at construction. IsRoot, Name
 * and Store expose where a folder points.
 */
#pragma once

// A folder of a Maildir store as IMAPIFolder: the virtual IPM root over the Inbox and the top
// folders, or one Maildir++ folder with its messages.

#include <string>

#include "providers/maildir/com_object.h"
#include "providers/maildir/store.h"

namespace qlx::providers::maildir {

class MaildirFolder final
    : public FixedPropObject<mapi::IMAPIFolder, mapi::IID_IMAPIProp, mapi::IID_IMAPIContainer,
                             mapi::IID_IMAPIFolder> {
 public:
  MaildirFolder(mapi::ComPtr<MaildirStore> store, bool isRoot, std::string folder, bool writable);

  mapi::HRESULT GetProps(const std::vector<mapi::PropTag>& tags, mapi::ULONG flags,
                         mapi::PropRow& values) override;
  mapi::HRESULT GetIDsFromNames(const std::vector<mapi::MapiName>& names, mapi::ULONG flags,
                                std::vector<mapi::PropTag>& tags) override;
  mapi::HRESULT GetContentsTable(mapi::ULONG flags, mapi::IMAPITable** table) override;
  mapi::HRESULT GetHierarchyTable(mapi::ULONG flags, mapi::IMAPITable** table) override;
  mapi::HRESULT CreateMessage(const mapi::IID* iid, mapi::ULONG flags,
                              mapi::IMessage** message) override;
  mapi::HRESULT CopyMessages(const std::vector<mapi::EntryId>& messages, const mapi::IID* iid,
                             mapi::IMAPIFolder* destination, mapi::UiParam uiParam,
                             mapi::IMAPIProgress* progress, mapi::ULONG flags) override;
  mapi::HRESULT DeleteMessages(const std::vector<mapi::EntryId>& messages, mapi::UiParam uiParam,
                               mapi::IMAPIProgress* progress, mapi::ULONG flags) override;

  bool IsRoot() const { return m_isRoot; }
  const std::string& Name() const { return m_folder; }
  const mapi::ComPtr<MaildirStore>& Store() const { return m_store; }

 private:
  PropBag Props() const;
  // Dereferences the store's state, which stays reachable for as long as m_store keeps the store
  // alive.
  StoreState& State() const { return *m_store->State(); }

  mapi::ComPtr<MaildirStore> m_store;
  bool m_isRoot;
  // The Maildir++ name; it is ignored while m_isRoot is set.
  std::string m_folder;
  // Checked by CreateMessage, DeleteMessages and, on both the source and the destination,
  // CopyMessages.
  bool m_writable;
};

}  // namespace qlx::providers::maildir
