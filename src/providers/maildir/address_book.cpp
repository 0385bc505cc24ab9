/*
 * Copies each recipient row into a PropBag to look its properties up, and appends a PR_ENTRYID
 * built by OneOffEntryId to each row that lacks one but has an address.
 */
#include "providers/maildir/address_book.h"

#include "providers/maildir/one_off.h"
#include "providers/maildir/prop_bag.h"

namespace qlx::providers::maildir {

mapi::HRESULT OneOffAddressBook::ResolveName(mapi::UiParam, mapi::ULONG, const std::u16string&,
                                             mapi::AdrList& recipients) {
  const mime::CharsetId charset = mime::SystemCharset();
  bool unresolved = false;
  for (mapi::PropRow& row : recipients) {
    PropBag bag;
    for (const mapi::PropValue& value : row) {
      bag.Set(value);
    }
    // A row that already has an entry id is left as it is and does not count as unresolved.
    if (bag.Find(mapi::PR_ENTRYID) != nullptr) {
      continue;
    }
    const auto address =
        bag.Get(mapi::ChangePropType(mapi::PR_EMAIL_ADDRESS, mapi::PT_UNICODE), charset);
    const auto* addressText = address ? std::get_if<std::u16string>(&address->data) : nullptr;
    // A row without usable address text stays unchanged, but the loop goes on, so the other rows
    // still resolve while the call returns MAPI_E_NOT_FOUND.
    if (addressText == nullptr || addressText->empty()) {
      unresolved = true;
      continue;
    }
    const auto type = bag.Get(mapi::ChangePropType(mapi::PR_ADDRTYPE, mapi::PT_UNICODE), charset);
    const auto name =
        bag.Get(mapi::ChangePropType(mapi::PR_DISPLAY_NAME, mapi::PT_UNICODE), charset);
    const auto* typeValue = type ? std::get_if<std::u16string>(&type->data) : nullptr;
    const auto* nameValue = name ? std::get_if<std::u16string>(&name->data) : nullptr;
    // A missing or empty address type falls back to SMTP, and a missing display name falls back to
    // the address itself.
    const std::u16string typeText = typeValue ? *typeValue : u"SMTP";
    const std::u16string nameText = nameValue ? *nameValue : *addressText;
    row.push_back({mapi::PR_ENTRYID,
                   OneOffEntryId(nameText, typeText.empty() ? u"SMTP" : typeText, *addressText)});
  }
  return unresolved ? mapi::MAPI_E_NOT_FOUND : mapi::S_OK;
}

}  // namespace qlx::providers::maildir
