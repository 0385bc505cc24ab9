/*
 * TViDuroFolder puts one store folder behind the layer's property object: the constructor hands
 * the same folder interface to the base as its property interface and keeps it typed for folder
 * calls. CreateMessage and GetHierarchyTable both need an active session and a folder interface,
 * raise MAPI errors on failure, and register what they make with the session through MakeTracked,
 * with the folder as owner. ReleaseMapi drops the folder interface before the base releases its
 * own.
 */
#include "outlook/layer/folder.h"

#include "outlook/layer/errors.h"
#include "outlook/layer/message.h"
#include "outlook/layer/msg_store.h"
#include "outlook/layer/prop_item.h"
#include "outlook/layer/session.h"
#include "outlook/layer/table.h"
#include "platform/ascii.h"

namespace qlx::outlook {

namespace {

constexpr std::string_view kIpmNote = "IPM.Note";

}  // namespace

TViDuroFolder::TViDuroFolder(std::shared_ptr<TViDuroSessionImpl> session,
                             std::shared_ptr<TViDuroMsgStore> store,
                             mapi::ComPtr<mapi::IMAPIFolder> folder, mapi::EntryId entryId)
    : TViDuroPropObject(std::move(session), std::move(store),
                        mapi::ComPtr<mapi::IMAPIProp>(folder.get())),
      m_folder(std::move(folder)),
      m_entryId(std::move(entryId)) {}

std::shared_ptr<TViDuroMsgStore> TViDuroFolder::Store() const {
  // The store given at construction is the owner; the cast yields an empty pointer if the owner is
  // not a TViDuroMsgStore.
  return std::dynamic_pointer_cast<TViDuroMsgStore>(Owner());
}

std::u16string TViDuroFolder::DisplayName() const {
  const std::optional<mapi::PropValue> name = ReadProp(mapi::PR_DISPLAY_NAME);
  // A folder without PR_DISPLAY_NAME gives an empty name rather than an error.
  return name ? TViDuroField(*name).AsString() : std::u16string();
}

std::shared_ptr<IViDuroMessage> TViDuroFolder::CreateMessage(const std::string& messageClass) {
  RequireActive("CreateMessage");
  // Without a folder interface there is nothing to create with, so this raises EMAPI_NOT_SUPPORTED
  // and never returns.
  if (!m_folder) {
    RaiseNotSupportedBySimpleMapi(ClassName(), "CreateMessage");
  }
  mapi::ComPtr<mapi::IMessage> created;
  const mapi::HRESULT result = m_folder->CreateMessage(nullptr, 0, created.Receive());
  // On S_OK nothing is raised, and ProviderReason asks the provider only for a failing result, so
  // success costs no extra call.
  RaiseMapiError(ClassName(), "CreateMessage", result, ProviderReason(m_folder.get(), result));
  auto self = std::static_pointer_cast<TViDuroFolder>(shared_from_this());
  std::shared_ptr<IViDuroMessage> message;
  // The comparison ignores ASCII case, so "ipm.note" also gives a TIpmNoteMessage, while
  // "IPM.Note.Custom" does not.
  if (platform::EqualsIgnoringAsciiCase(messageClass, kIpmNote)) {
    message = Session()->MakeTracked<TIpmNoteMessage>(std::move(self), std::move(created));
  } else {
    message = Session()->MakeTracked<IViDuroMessage>(std::move(self), std::move(created));
  }
  // The class is stored exactly as the caller wrote it, before the message is marked new.
  message->PropByName(mapi::PR_MESSAGE_CLASS)->SetValue(messageClass);
  message->MarkNew();
  return message;
}

std::shared_ptr<TViDuroTableImpl> TViDuroFolder::GetHierarchyTable() {
  RequireActive("GetHierarchyTable");
  if (!m_folder) {
    RaiseNotSupportedBySimpleMapi(ClassName(), "GetHierarchyTable");
  }
  mapi::ComPtr<mapi::IMAPITable> table;
  RaiseMapiError(ClassName(), "GetHierarchyTable", m_folder->GetHierarchyTable(0, table.Receive()));
  return Session()->MakeTracked<TViDuroTableImpl>(shared_from_this(), std::move(table));
}

void TViDuroFolder::ReleaseMapi() {
  DropInterface(m_folder);
  TViDuroPropObject::ReleaseMapi();
}

}  // namespace qlx::outlook
