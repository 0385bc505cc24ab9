/*
 * Wraps an IMessage. The constructor passes the same interface as IMAPIProp to the property base
 * while keeping the typed pointer for message calls, and makes the folder the owner. New wrappers
 * for tables, attachments and other messages are created through the session's MakeTracked.
 * WrapAnother is virtual, so a TIpmNoteMessage produces TIpmNoteMessage wrappers.
 */
#include "outlook/layer/message.h"

#include "outlook/layer/attachment.h"
#include "outlook/layer/errors.h"
#include "outlook/layer/folder.h"
#include "outlook/layer/msg_store.h"
#include "outlook/layer/session.h"
#include "outlook/layer/table.h"
#include "outlook/mapi/flags.h"

namespace qlx::outlook {

// m_message and the base's m_prop point to the same object, and ReleaseMapi drops both.
IViDuroMessage::IViDuroMessage(std::shared_ptr<TViDuroSessionImpl> session,
                               std::shared_ptr<TViDuroFolder> folder,
                               mapi::ComPtr<mapi::IMessage> message)
    : TViDuroPropObject(std::move(session), std::move(folder),
                        mapi::ComPtr<mapi::IMAPIProp>(message.get())),
      m_message(std::move(message)) {}

std::shared_ptr<TViDuroFolder> IViDuroMessage::Folder() const {
  // This is null when there is no owner or the owner is not a folder.
  return std::dynamic_pointer_cast<TViDuroFolder>(Owner());
}

std::shared_ptr<IViDuroMessage> IViDuroMessage::WrapAnother(
    std::shared_ptr<TViDuroFolder> folder, mapi::ComPtr<mapi::IMessage> message) const {
  return Session()->MakeTracked<IViDuroMessage>(std::move(folder), std::move(message));
}

std::shared_ptr<IViDuroMessage> TIpmNoteMessage::WrapAnother(
    std::shared_ptr<TViDuroFolder> folder, mapi::ComPtr<mapi::IMessage> message) const {
  return Session()->MakeTracked<TIpmNoteMessage>(std::move(folder), std::move(message));
}

std::shared_ptr<TViDuroMsgStore> IViDuroMessage::Store() const {
  const std::shared_ptr<TViDuroFolder> folder = Folder();
  return folder ? folder->Store() : nullptr;
}

std::shared_ptr<TViDuroTableImpl> IViDuroMessage::GetAttachmentTable() {
  RequireActive("GetAttachmentTable");
  const mapi::ULONG asked = Session()->UseUnicode() ? mapi::MAPI_UNICODE : 0;
  mapi::ComPtr<mapi::IMAPITable> table;
  mapi::HRESULT result = m_message->GetAttachmentTable(asked, table.Receive());
  // The provider knows only the other width.
  if (result == mapi::MAPI_E_BAD_CHARWIDTH) {
    // XOR flips the width: if MAPI_UNICODE was asked the retry asks 0, and if 0 was asked it asks
    // MAPI_UNICODE.
    result = m_message->GetAttachmentTable(asked ^ mapi::MAPI_UNICODE, table.Receive());
  }
  RaiseMapiError(ClassName(), "GetAttachmentTable", result);
  // The table's owner is this message.
  return Session()->MakeTracked<TViDuroTableImpl>(shared_from_this(), std::move(table));
}

void IViDuroMessage::DeleteAttachment(std::int32_t attachmentNumber) {
  RequireActive("DeleteAttachment");
  RaiseMapiError(ClassName(), "DeleteAttachment",
                 m_message->DeleteAttach(static_cast<mapi::ULONG>(attachmentNumber),
                                         Session()->UiParam(), nullptr, 0));
  // SaveChanges also resolves and writes any buffered recipients before saving.
  SaveChanges(mapi::KEEP_OPEN_READWRITE);
}

std::shared_ptr<TViDuroAttachment> IViDuroMessage::CreateAttachment() {
  RequireActive("CreateAttachment");
  mapi::ULONG number = 0;
  mapi::ComPtr<mapi::IAttach> attach;
  RaiseMapiError(ClassName(), "CreateAttachment",
                 m_message->CreateAttach(nullptr, 0, &number, attach.Receive()));
  return Session()->MakeTracked<TViDuroAttachment>(
      std::static_pointer_cast<IViDuroMessage>(shared_from_this()), std::move(attach), number);
}

void IViDuroMessage::ReleaseMapi() {
  // The message pointer is dropped here and the base then drops m_prop.
  DropInterface(m_message);
  TViDuroPropObject::ReleaseMapi();
}

}  // namespace qlx::outlook
