/*
 * Serves an attachment's properties from its own PropBag and writes them back through the owning
 * message, which it keeps referenced, under the attachment number.
 */
#include "providers/maildir/attachment.h"

namespace qlx::providers::maildir {

MaildirAttachment::MaildirAttachment(mapi::ComPtr<MaildirMessage> message, mapi::ULONG number,
                                     PropBag props, bool writable, mime::CharsetId charset)
    : EditablePropObject(std::move(props), writable),
      m_message(std::move(message)),
      m_number(number),
      m_charset(charset) {}

mapi::HRESULT MaildirAttachment::GetProps(const std::vector<mapi::PropTag>& tags,
                                          mapi::ULONG /*flags*/, mapi::PropRow& values) {
  // Reads are served even when the attachment is not writable, using the charset fixed at
  // construction.
  return ReadProps(m_props, tags, m_charset, values);
}

mapi::HRESULT MaildirAttachment::SaveChanges(mapi::ULONG /*flags*/) {
  // The message receives the properties only here; edits made before this are held in m_props
  // alone.
  if (!m_writable) {
    return mapi::MAPI_E_NO_ACCESS;
  }
  m_message->StoreAttachment(m_number, m_props);
  return mapi::S_OK;
}

mapi::HRESULT MaildirAttachment::OpenProperty(mapi::PropTag tag, const mapi::IID& iid,
                                              mapi::ULONG /*interfaceOptions*/, mapi::ULONG flags,
                                              mapi::IUnknown** object) {
  return OpenPropertyStream(this, m_props, m_writable, tag, iid, flags, object);
}

mapi::HRESULT MaildirAttachment::GetIDsFromNames(const std::vector<mapi::MapiName>&, mapi::ULONG,
                                                 std::vector<mapi::PropTag>&) {
  return mapi::MAPI_E_NO_SUPPORT;  // named properties live on messages
}

}  // namespace qlx::providers::maildir
