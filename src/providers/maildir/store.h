#pragma once

// A Maildir store as IMsgStore: its properties, its folders and messages by entry id.

#include <memory>
#include <vector>

#include "providers/maildir/com_object.h"
#include "providers/maildir/store_state.h"

namespace qlx::providers::maildir {

class MaildirStore final
    : public FixedPropObject<mapi::IMsgStore, mapi::IID_IMAPIProp, mapi::IID_IMsgStore> {
 public:
  // `siblings`: every store of the session, so an entry of another one opens through it.
  MaildirStore(std::shared_ptr<StoreState> state, bool writable,
               std::vector<std::shared_ptr<StoreState>> siblings = {});

  const std::shared_ptr<StoreState>& State() const { return m_state; }
  bool IsWritable() const { return m_writable; }

  mapi::HRESULT GetProps(const std::vector<mapi::PropTag>& tags, mapi::ULONG flags,
                         mapi::PropRow& values) override;
  mapi::HRESULT GetIDsFromNames(const std::vector<mapi::MapiName>& names, mapi::ULONG flags,
                                std::vector<mapi::PropTag>& tags) override;
  mapi::HRESULT OpenEntry(const mapi::EntryId& entryId, const mapi::IID* iid, mapi::ULONG flags,
                          mapi::ULONG* objectType, mapi::IUnknown** object) override;
  mapi::HRESULT GetReceiveFolder(const std::string& messageClass, mapi::ULONG flags,
                                 mapi::EntryId& entryId, std::string* explicitClass) override;
  mapi::HRESULT CompareEntryIDs(const mapi::EntryId& first, const mapi::EntryId& second,
                                mapi::ULONG flags, bool& same) override;

 private:
  std::shared_ptr<StoreState> m_state;
  bool m_writable;
  std::vector<std::shared_ptr<StoreState>> m_siblings;
};

}  // namespace qlx::providers::maildir
