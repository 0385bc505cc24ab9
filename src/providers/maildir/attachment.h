/*
 * Declares the attachment object, which offers the IMAPIProp and IAttachment interface ids and
 * overrides reading, saving, property streams and name lookup.
 */
#pragma once

// An attachment as IAttach: properties of its own until SaveChanges hands them to its message.

#include "providers/maildir/editable_prop_object.h"
#include "providers/maildir/message.h"

namespace qlx::providers::maildir {

class MaildirAttachment final
    : public EditablePropObject<mapi::IAttach, mapi::IID_IMAPIProp, mapi::IID_IAttachment> {
 public:
  MaildirAttachment(mapi::ComPtr<MaildirMessage> message, mapi::ULONG number, PropBag props,
                    bool writable, mime::CharsetId charset);

  mapi::HRESULT GetProps(const std::vector<mapi::PropTag>& tags, mapi::ULONG flags,
                         mapi::PropRow& values) override;
  mapi::HRESULT SaveChanges(mapi::ULONG flags) override;
  mapi::HRESULT OpenProperty(mapi::PropTag tag, const mapi::IID& iid, mapi::ULONG interfaceOptions,
                             mapi::ULONG flags, mapi::IUnknown** object) override;
  mapi::HRESULT GetIDsFromNames(const std::vector<mapi::MapiName>& names, mapi::ULONG flags,
                                std::vector<mapi::PropTag>& tags) override;

 private:
  // Holds a reference, so the message stays alive while any attachment opened from it exists.
  mapi::ComPtr<MaildirMessage> m_message;
  // The number under which SaveChanges stores the properties in the message.
  mapi::ULONG m_number;
  // The charset passed to ReadProps on every GetProps.
  mime::CharsetId m_charset;
};

}  // namespace qlx::providers::maildir
