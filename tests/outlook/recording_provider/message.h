/*
 * Declares the IMessage and IAttach objects that read and write records of World::messages by
 * position, with attachment handling, recipients and submission on the message.
 */
#pragma once

// Messages and their attachments, each bound to its record in the world.

#include "prop_object.h"

namespace qlx::outlook::testing {

class Message final : public PropObject<mapi::IMessage> {
 public:
  // The message `index` of World::messages.
  Message(Recorder& recorder, std::size_t index);

  mapi::HRESULT GetAttachmentTable(mapi::ULONG flags, mapi::IMAPITable** table) override;
  mapi::HRESULT CreateAttach(const mapi::IID* iid, mapi::ULONG flags, mapi::ULONG* attachmentNumber,
                             mapi::IAttach** attachment) override;
  mapi::HRESULT DeleteAttach(mapi::ULONG attachmentNumber, mapi::UiParam uiParam,
                             mapi::IMAPIProgress* progress, mapi::ULONG flags) override;
  // MODRECIP_ADD appends; any other flags replace the rows.
  mapi::HRESULT ModifyRecipients(mapi::ULONG flags, const mapi::AdrList& recipients) override;
  // Marks the message submitted and saved.
  mapi::HRESULT SubmitMessage(mapi::ULONG flags) override;

  std::string Describe() const override;
  // Null once the index is out of range or the record is marked deleted.
  MessageRecord* Find() const;

 private:
  bool Offers(const mapi::IID& iid) const override {
    return iid == mapi::IID_IMessage || iid == mapi::IID_IMAPIProp;
  }
  std::optional<mapi::PropRow> Current() const override;
  mapi::PropRow* Written() override;
  // Also appends the save flags and marks the record saved.
  bool Saved(mapi::ULONG flags) override;

  // Position in World::messages, not an entry id.
  std::size_t m_index;
};

// An attachment addressed by its message's position and its own slot number.
class Attachment final : public PropObject<mapi::IAttach> {
 public:
  Attachment(Recorder& recorder, std::size_t message, mapi::ULONG number);

  std::string Describe() const override;

 private:
  bool Offers(const mapi::IID& iid) const override {
    return iid == mapi::IID_IAttachment || iid == mapi::IID_IMAPIProp;
  }
  AttachmentRecord* Find() const;
  std::optional<mapi::PropRow> Current() const override;
  mapi::PropRow* Written() override;
  bool Saved(mapi::ULONG flags) override;

  std::size_t m_message;
  // Slot in MessageRecord::attachments, as CreateAttach handed it out.
  mapi::ULONG m_number;
};

}  // namespace qlx::outlook::testing
