/*
 * Wraps one MAPI attachment of a message. The base property object gets the attachment as its
 * generic property interface, and the class keeps its own typed pointer along with the attachment
 * number.
 */
#include "outlook/layer/attachment.h"

#include "outlook/layer/message.h"

namespace qlx::outlook {

// The same IAttach object is handed to the base as an IMAPIProp, so property access and MapiAttach
// reach one provider object.
TViDuroAttachment::TViDuroAttachment(std::shared_ptr<TViDuroSessionImpl> session,
                                     std::shared_ptr<IViDuroMessage> message,
                                     mapi::ComPtr<mapi::IAttach> attach,
                                     mapi::ULONG attachmentNumber)
    : TViDuroPropObject(std::move(session), std::move(message),
                        mapi::ComPtr<mapi::IMAPIProp>(attach.get())),
      m_attach(std::move(attach)),
      m_number(attachmentNumber) {}

void TViDuroAttachment::ReleaseMapi() {
  // The typed pointer is dropped before the base releases its own interfaces.
  DropInterface(m_attach);
  TViDuroPropObject::ReleaseMapi();
}

}  // namespace qlx::outlook
