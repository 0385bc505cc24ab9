#pragma once

// The provider's address book: it holds no entries, so it resolves every recipient that
// carries an address to a one-off entry id and cannot resolve any other (there is no dialog).

#include "providers/maildir/com_object.h"

namespace qlx::providers::maildir {

class OneOffAddressBook final : public ComObject<mapi::IAddrBook, mapi::IID_IAddrBook> {
 public:
  mapi::HRESULT ResolveName(mapi::UiParam uiParam, mapi::ULONG flags,
                            const std::u16string& newEntryTitle,
                            mapi::AdrList& recipients) override;
};

}  // namespace qlx::providers::maildir
