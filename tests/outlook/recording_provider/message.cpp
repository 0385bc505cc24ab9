/*
 * Binds Message and Attachment objects to records in the recorder's world by position, so each
 * call looks its record up again, and an object whose record is gone or marked deleted answers
 * MAPI_E_OBJECT_DELETED. Each method first records its call. An injected failure returns before
 * any change to the world, while an injected success code replaces S_OK once the work is done.
 * Attachments are numbered by their slot in the message's list, and deletion only marks a slot, so
 * a number stays bound to the same record.
 */
#include "message.h"

#include "table.h"

namespace qlx::outlook::testing {

Message::Message(Recorder& recorder, std::size_t index)
    : PropObject(recorder, "IMessage"), m_index(index) {}

MessageRecord* Message::Find() const {
  std::vector<MessageRecord>& messages = recorder().world.messages;
  // An index past the end or a record marked deleted yields null, which the methods treat as the
  // message being gone.
  return m_index < messages.size() && !messages[m_index].deleted ? &messages[m_index] : nullptr;
}

std::string Message::Describe() const {
  const MessageRecord* record = Find();
  // A gone message still describes itself, with an empty entry id.
  return "message" + text::Bytes(record == nullptr ? mapi::EntryId{} : record->entryId);
}

std::optional<mapi::PropRow> Message::Current() const {
  const MessageRecord* record = Find();
  return record == nullptr ? std::nullopt : std::optional(MessageProps(*record));
}

mapi::PropRow* Message::Written() {
  MessageRecord* record = Find();
  return record == nullptr ? nullptr : &record->props;
}

bool Message::Saved(mapi::ULONG flags) {
  MessageRecord* record = Find();
  if (record == nullptr) {
    return false;
  }
  // Every SaveChanges appends its flags, so repeated saves leave one entry each.
  record->saveFlags.push_back(flags);
  record->saved = true;
  return true;
}

mapi::HRESULT Message::GetAttachmentTable(mapi::ULONG flags, mapi::IMAPITable** table) {
  *table = nullptr;
  const auto injected = Record("GetAttachmentTable", text::Hex(flags));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  // The check comes after recording, so the call line is kept even for a deleted message.
  if (Find() == nullptr) {
    return mapi::MAPI_E_OBJECT_DELETED;
  }
  Recorder& shared = recorder();
  // The lambda holds the recorder by reference and the index by value, so it does not depend on
  // this message object and reads the attachments from the world whenever it runs; deleted
  // attachments are left out.
  const std::size_t index = m_index;
  *table = new Table(shared, [&shared, index] {
    mapi::RowSet rows;
    if (index < shared.world.messages.size()) {
      for (const AttachmentRecord& attachment : shared.world.messages[index].attachments) {
        if (!attachment.deleted) {
          rows.push_back(AttachmentProps(attachment));
        }
      }
    }
    return rows;
  });
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT Message::CreateAttach(const mapi::IID* iid, mapi::ULONG flags,
                                    mapi::ULONG* attachmentNumber, mapi::IAttach** attachment) {
  *attachment = nullptr;
  const auto injected = Record("CreateAttach", text::Join({text::Iid(iid), text::Hex(flags)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  MessageRecord* record = Find();
  if (record == nullptr) {
    return mapi::MAPI_E_OBJECT_DELETED;
  }
  // The new number is the slot count, deleted slots included: with slots 0, 1 and 2 and slot 1
  // deleted, the next attachment gets 3.
  const auto number = static_cast<mapi::ULONG>(record->attachments.size());
  record->attachments.push_back({number, {}, {}, false});
  if (attachmentNumber != nullptr) {
    *attachmentNumber = number;
  }
  *attachment = new Attachment(recorder(), m_index, number);
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT Message::DeleteAttach(mapi::ULONG attachmentNumber, mapi::UiParam uiParam,
                                    mapi::IMAPIProgress*, mapi::ULONG flags) {
  const auto injected = Record(
      "DeleteAttach",
      text::Join({std::to_string(attachmentNumber), std::to_string(uiParam), text::Hex(flags)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  MessageRecord* record = Find();
  if (record == nullptr) {
    return mapi::MAPI_E_OBJECT_DELETED;
  }
  // A deleted slot is not found again, so deleting twice gives MAPI_E_NOT_FOUND.
  if (attachmentNumber >= record->attachments.size() ||
      record->attachments[attachmentNumber].deleted) {
    return mapi::MAPI_E_NOT_FOUND;
  }
  // The slot is marked, not erased, so later attachment numbers and the Attachment objects holding
  // them keep pointing at their own records.
  record->attachments[attachmentNumber].deleted = true;
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT Message::ModifyRecipients(mapi::ULONG flags, const mapi::AdrList& recipients) {
  const auto injected =
      Record("ModifyRecipients", text::Join({text::Hex(flags), text::Rows(recipients)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  MessageRecord* record = Find();
  if (record == nullptr) {
    return mapi::MAPI_E_OBJECT_DELETED;
  }
  // Only the MODRECIP_ADD bit is tested; without it the list is cleared first, so the given rows
  // replace it.
  if ((flags & mapi::MODRECIP_ADD) == 0) {
    record->recipients.clear();
  }
  record->recipients.insert(record->recipients.end(), recipients.begin(), recipients.end());
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT Message::SubmitMessage(mapi::ULONG flags) {
  const auto injected = Record("SubmitMessage", text::Hex(flags));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  MessageRecord* record = Find();
  if (record == nullptr) {
    return mapi::MAPI_E_OBJECT_DELETED;
  }
  record->submitted = true;
  record->saved = true;
  return injected.value_or(mapi::S_OK);
}

Attachment::Attachment(Recorder& recorder, std::size_t message, mapi::ULONG number)
    : PropObject(recorder, "IAttach"), m_message(message), m_number(number) {}

AttachmentRecord* Attachment::Find() const {
  std::vector<MessageRecord>& messages = recorder().world.messages;
  // Out-of-range positions give null rather than indexing past the vectors.
  if (m_message >= messages.size() || m_number >= messages[m_message].attachments.size()) {
    return nullptr;
  }
  AttachmentRecord& attachment = messages[m_message].attachments[m_number];
  return attachment.deleted ? nullptr : &attachment;
}

std::string Attachment::Describe() const {
  const std::vector<MessageRecord>& messages = recorder().world.messages;
  const std::string message =
      text::Bytes(m_message < messages.size() ? messages[m_message].entryId : mapi::EntryId{});
  // The message's byte text loses its last character, then '#', the attachment number and '>'
  // follow.
  return "attach" + message.substr(0, message.size() - 1) + "#" + std::to_string(m_number) + ">";
}

std::optional<mapi::PropRow> Attachment::Current() const {
  const AttachmentRecord* record = Find();
  return record == nullptr ? std::nullopt : std::optional(AttachmentProps(*record));
}

mapi::PropRow* Attachment::Written() {
  AttachmentRecord* record = Find();
  return record == nullptr ? nullptr : &record->props;
}

bool Attachment::Saved(mapi::ULONG flags) {
  AttachmentRecord* record = Find();
  if (record == nullptr) {
    return false;
  }
  // Unlike Message::Saved, only the flags are kept; the attachment record gets no saved mark.
  record->saveFlags.push_back(flags);
  return true;
}

}  // namespace qlx::outlook::testing
