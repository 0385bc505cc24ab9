#pragma once

// A logon to the provider as IMAPISession: the configured stores, their tables and the one-off
// address book.

#include <map>
#include <memory>
#include <vector>

#include "providers/maildir/com_object.h"
#include "providers/maildir/store_state.h"

namespace qlx::providers::maildir {

class MaildirSession final : public ComObject<mapi::IMAPISession, mapi::IID_IMAPISession> {
 public:
  explicit MaildirSession(std::vector<StoreConfig> stores);
  // The stores of the registry store's files at their usual places.
  static mapi::ComPtr<MaildirSession> FromUserConfiguration();

  mapi::HRESULT GetMsgStoresTable(mapi::ULONG flags, mapi::IMAPITable** table) override;
  // MDB_ONLINE answers MAPI_E_UNKNOWN_FLAGS: a Maildir has no online or cached mode.
  mapi::HRESULT OpenMsgStore(mapi::UiParam uiParam, const mapi::EntryId& entryId,
                             const mapi::IID* iid, mapi::ULONG flags,
                             mapi::IMsgStore** store) override;
  mapi::HRESULT OpenAddressBook(mapi::UiParam uiParam, const mapi::IID* iid, mapi::ULONG flags,
                                mapi::IAddrBook** addressBook) override;
  mapi::HRESULT CompareEntryIDs(const mapi::EntryId& first, const mapi::EntryId& second,
                                mapi::ULONG flags, bool& same) override;
  mapi::HRESULT Advise(const mapi::EntryId* entryId, mapi::ULONG eventMask,
                       mapi::IMAPIAdviseSink* sink, mapi::ULONG* connection) override;
  mapi::HRESULT Unadvise(mapi::ULONG connection) override;
  mapi::HRESULT Logoff(mapi::UiParam uiParam, mapi::ULONG flags, mapi::ULONG reserved) override;
  mapi::HRESULT GetLastError(mapi::HRESULT result, mapi::ULONG, mapi::MapiError& error) override {
    return m_lastError.Report(result, error);
  }

 private:
  std::vector<std::shared_ptr<StoreState>> m_stores;
  std::map<mapi::ULONG, mapi::ComPtr<mapi::IMAPIAdviseSink>> m_sinks;
  mapi::ULONG m_nextConnection = 1;
  bool m_loggedOff = false;
  LastError m_lastError;
};

}  // namespace qlx::providers::maildir
