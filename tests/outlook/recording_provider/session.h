#pragma once

// The session MAPILogonEx hands out, and the address book it opens.

#include "object.h"

namespace qlx::outlook::testing {

class Session final : public Counted<mapi::IMAPISession> {
 public:
  explicit Session(Recorder& recorder);

  mapi::HRESULT GetLastError(mapi::HRESULT, mapi::ULONG, mapi::MapiError& error) override {
    return recorder().LastError(error);
  }

  // One row per store of the world: PR_ENTRYID, PR_DISPLAY_NAME, PR_DEFAULT_STORE and its props.
  mapi::HRESULT GetMsgStoresTable(mapi::ULONG flags, mapi::IMAPITable** table) override;
  // An unknown id: MAPI_E_NOT_FOUND; else the store's openResult.
  mapi::HRESULT OpenMsgStore(mapi::UiParam uiParam, const mapi::EntryId& entryId,
                             const mapi::IID* iid, mapi::ULONG flags,
                             mapi::IMsgStore** store) override;
  mapi::HRESULT OpenAddressBook(mapi::UiParam uiParam, const mapi::IID* iid, mapi::ULONG flags,
                                mapi::IAddrBook** addressBook) override;
  mapi::HRESULT CompareEntryIDs(const mapi::EntryId& first, const mapi::EntryId& second,
                                mapi::ULONG flags, bool& same) override;
  // Keeps the sink until Unadvise; connections count from 1.
  mapi::HRESULT Advise(const mapi::EntryId* entryId, mapi::ULONG eventMask,
                       mapi::IMAPIAdviseSink* sink, mapi::ULONG* connection) override;
  mapi::HRESULT Unadvise(mapi::ULONG connection) override;
  mapi::HRESULT Logoff(mapi::UiParam uiParam, mapi::ULONG flags, mapi::ULONG reserved) override;

  std::string Describe() const override { return "session"; }

 private:
  bool Offers(const mapi::IID& iid) const override { return iid == mapi::IID_IMAPISession; }

  std::vector<std::pair<mapi::ULONG, mapi::ComPtr<mapi::IMAPIAdviseSink>>> m_sinks;
  mapi::ULONG m_lastConnection = 0;
};

class AddressBook final : public Counted<mapi::IAddrBook> {
 public:
  explicit AddressBook(Recorder& recorder);

  // Gives every row that has an e-mail address (PR_EMAIL_ADDRESS, 8-bit or UTF-16) and no
  // PR_ENTRYID the entry id "ab:" + address, in bytes; other rows stay as they are.
  mapi::HRESULT ResolveName(mapi::UiParam uiParam, mapi::ULONG flags,
                            const std::u16string& newEntryTitle,
                            mapi::AdrList& recipients) override;

  std::string Describe() const override { return "addrbook"; }

 private:
  bool Offers(const mapi::IID& iid) const override { return iid == mapi::IID_IAddrBook; }
};

}  // namespace qlx::outlook::testing
