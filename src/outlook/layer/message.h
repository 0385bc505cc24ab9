#pragma once

// A message: properties, body, attachments and a buffer of recipients written when it is
// saved. `IViDuroMessage` is the general message; "IPM.Note" messages are TIpmNoteMessage.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "outlook/layer/mapi_object.h"

namespace qlx::outlook {

class TViDuroAttachment;
class TViDuroFolder;
class TViDuroMsgStore;
class TViDuroTableImpl;

enum TMessageFormat { mfPlainText = 0, mfRTF = 1, mfHTML = 2 };

inline constexpr const char* kEmptyRecipient = "You can not add an empty recipient!";

class IViDuroMessage : public TViDuroPropObject {
 public:
  IViDuroMessage(std::shared_ptr<TViDuroSessionImpl> session, std::shared_ptr<TViDuroFolder> folder,
                 mapi::ComPtr<mapi::IMessage> message);
  const char* ClassName() const override { return "IViDuroMessage"; }

  mapi::IMessage* MapiMessage() const { return m_message.get(); }
  // The same kind of wrapper as this one around another message of the session.
  virtual std::shared_ptr<IViDuroMessage> WrapAnother(std::shared_ptr<TViDuroFolder> folder,
                                                      mapi::ComPtr<mapi::IMessage> message) const;
  // The folder it was created or opened in (may be null), and that folder's store.
  std::shared_ptr<TViDuroFolder> Folder() const;
  std::shared_ptr<TViDuroMsgStore> Store() const;

  // Set by CreateMessage; the message site reads it.
  bool IsNew() const { return m_isNew; }
  void MarkNew() { m_isNew = true; }
  // The format of the last SetBody; mfPlainText before any.
  TMessageFormat BodyFormat() const { return m_bodyFormat; }

  // --- body (message_body.cpp) ---
  // Writes the body in the properties the store's capabilities ask for.
  void SetBody(const std::u16string& text, TMessageFormat format);

  // --- attachments ---
  // IMessage::GetAttachmentTable, MAPI_UNICODE when the session uses Unicode; on
  // MAPI_E_BAD_CHARWIDTH once more with the other width.
  std::shared_ptr<TViDuroTableImpl> GetAttachmentTable();
  // IMessage::DeleteAttach, then the message is saved with KEEP_OPEN_READWRITE.
  void DeleteAttachment(std::int32_t attachmentNumber);
  // IMessage::CreateAttach.
  std::shared_ptr<TViDuroAttachment> CreateAttachment();
  // A by-value attachment with the file's names and content (message_attachments.cpp).
  std::shared_ptr<TViDuroAttachment> AddAttachmentFromFile(const std::filesystem::path& path);

  // --- recipients (message_recipients.cpp) ---
  // Splits `text` at ";" and buffers one row per recipient.
  void AddRecipients(const std::u16string& text, mapi::ULONG recipientType, bool resolve);
  // Writes the buffered rows (ModifyRecipients), resolving them first when `resolve`.
  void WriteRecipients(bool resolve);
  const std::vector<mapi::PropRow>& Recipients() const { return m_recipients; }
  // Writes the recipients (resolving them) and saves: flags 1 KEEP_OPEN_READONLY,
  // 2 KEEP_OPEN_READWRITE, 4 FORCE_SAVE, others MAPI_DEFERRED_ERRORS.
  void SaveChanges(int flags);

  void ReleaseMapi() override;

 protected:
  std::vector<mapi::PropRow>& MutableRecipients() { return m_recipients; }
  void SetBodyFormat(TMessageFormat format) { m_bodyFormat = format; }

 private:
  mapi::ComPtr<mapi::IMessage> m_message;
  bool m_isNew = false;
  TMessageFormat m_bodyFormat = mfPlainText;
  std::vector<mapi::PropRow> m_recipients;
};

class TIpmNoteMessage : public IViDuroMessage {
 public:
  using IViDuroMessage::IViDuroMessage;
  const char* ClassName() const override { return "TIpmNoteMessage"; }
  std::shared_ptr<IViDuroMessage> WrapAnother(std::shared_ptr<TViDuroFolder> folder,
                                              mapi::ComPtr<mapi::IMessage> message) const override;
};

}  // namespace qlx::outlook
