/*
 * Implements the IMessage of a Maildir message and the property stream shared with attachments.
 * The message keeps properties, recipients and attachment bags in memory; Content turns them into
 * a MessageContent through ContentFromProps, and SaveChanges writes that as MIME through the
 * store's Maildir, replacing the file of the same unique name. Attachments created here join
 * m_attachments only through StoreAttachment. Streams opened on properties write their bytes back
 * into the bag when committed.
 */
#include "providers/maildir/message.h"

#include "outlook/mapi/flags.h"
#include "providers/maildir/attachment.h"
#include "providers/maildir/mime_writer.h"
#include "providers/maildir/property_stream.h"
#include "providers/maildir/row_table.h"

namespace qlx::providers::maildir {

namespace {

// PT_UNICODE reads little-endian byte pairs and drops an odd last byte, so "H\0i\0\0\0" becomes
// u"Hi"; 8-bit strings lose trailing zeros; every other type stays binary.
mapi::PropValue StreamValue(mapi::PropTag tag, const std::string& bytes) {
  switch (mapi::PropType(tag)) {
    case mapi::PT_UNICODE: {
      std::u16string text;
      for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
      }
      // A terminating zero written with the text is not part of it.
      while (!text.empty() && text.back() == u'\0') {
        text.pop_back();
      }
      return {tag, std::move(text)};
    }
    case mapi::PT_STRING8: {
      std::string text = bytes;
      while (!text.empty() && text.back() == '\0') {
        text.pop_back();
      }
      return {tag, std::move(text)};
    }
    default:
      return {tag, mapi::Binary(bytes.begin(), bytes.end())};
  }
}

}  // namespace

mapi::HRESULT OpenPropertyStream(mapi::IUnknown* owner, PropBag& bag, bool writable,
                                 mapi::PropTag tag, const mapi::IID& iid, mapi::ULONG flags,
                                 mapi::IUnknown** object) {
  // The checks run in this order, so a bad pointer, an unspecified type, a wrong interface or an
  // unsupported type is reported before existence or access.
  if (object == nullptr) {
    return mapi::MAPI_E_INVALID_PARAMETER;
  }
  *object = nullptr;
  const std::uint16_t type = mapi::PropType(tag);
  if (type == mapi::PT_UNSPECIFIED) {
    return mapi::E_INVALIDARG;
  }
  if (iid != mapi::IID_IStream) {
    return mapi::MAPI_E_INTERFACE_NOT_SUPPORTED;
  }
  if (type != mapi::PT_BINARY && type != mapi::PT_STRING8 && type != mapi::PT_UNICODE) {
    return mapi::MAPI_E_NO_SUPPORT;
  }
  // Without MAPI_CREATE the property must already be set.
  if ((flags & mapi::MAPI_CREATE) == 0 && bag.Find(tag) == nullptr) {
    return mapi::MAPI_E_NOT_FOUND;
  }
  // Our streams only take writes.
  if (!writable) {
    return mapi::MAPI_E_NO_ACCESS;
  }
  // The callback captures `bag` by reference, so bag must outlive the stream; the owner passed
  // along is the object holding it. Each commit replaces the property with the gathered bytes.
  auto stream = MakeCom<GatheringStream>(mapi::ComPtr<mapi::IUnknown>(owner),
                                         [&bag, tag](const std::string& bytes) {
                                           bag.Set(StreamValue(tag, bytes));
                                           return mapi::S_OK;
                                         });
  return Hand(mapi::ComPtr<mapi::IUnknown>(stream.get()), object);
}

MaildirMessage::MaildirMessage(mapi::ComPtr<MaildirStore> store, std::string folder,
                               std::string uniqueName, MessageProps props, bool writable)
    : EditablePropObject(std::move(props.props), writable),
      m_store(std::move(store)),
      m_folder(std::move(folder)),
      m_uniqueName(std::move(uniqueName)),
      m_onDisk(!m_uniqueName.empty()),
      m_recipients(std::move(props.recipients)) {
  // m_onDisk was taken from the name as passed, before a new name is chosen here, so a new message
  // does not count as saved.
  if (m_uniqueName.empty()) {
    // Chosen now so that the new message has its entry id before it is first saved.
    m_uniqueName = NewUniqueName();
  }
  // Attachments are numbered 0, 1, 2 in the order given and m_nextAttachment continues after the
  // last, so CreateAttach numbers never collide with them.
  for (PropBag& attachment : props.attachments) {
    m_attachments.emplace(m_nextAttachment++, std::move(attachment));
  }
  // Set after the given properties, so these always match this message's folder and name whatever
  // props contained.
  m_props.Set({mapi::PR_ENTRYID, State().MessageId(m_folder, m_uniqueName)});
  m_props.Set({mapi::PR_PARENT_ENTRYID, State().FolderId(m_folder)});
  m_props.Set({mapi::PR_OBJECT_TYPE, static_cast<std::int32_t>(mapi::MAPI_MESSAGE)});
}

std::vector<PropBag> MaildirMessage::AttachmentBags() const {
  std::vector<PropBag> bags;
  // std::map yields the bags in attachment number order; each is copied.
  for (const auto& [number, bag] : m_attachments) {
    bags.push_back(bag);
  }
  return bags;
}

MessageContent MaildirMessage::Content() const {
  return ContentFromProps(m_props, m_recipients, AttachmentBags(), State().names);
}

void MaildirMessage::StoreAttachment(mapi::ULONG number, const PropBag& props) {
  m_attachments[number] = props;
}

mapi::HRESULT MaildirMessage::GetProps(const std::vector<mapi::PropTag>& tags,
                                       mapi::ULONG /*flags*/, mapi::PropRow& values) {
  // PR_HASATTACH is computed on a copy from the current attachments, so it never goes stale and
  // m_props stays unchanged.
  PropBag bag = m_props;
  bag.Set({mapi::PR_HASATTACH, !m_attachments.empty()});
  return ReadProps(bag, tags, MessageCharset(m_props), values);
}

mapi::HRESULT MaildirMessage::SaveChanges(mapi::ULONG flags) {
  const std::string folderPath = State().maildir.FolderPath(m_folder).string();
  if (!m_writable) {
    return m_lastError.Fail(mapi::MAPI_E_NO_ACCESS,
                            "the message in " + folderPath + " was opened read-only");
  }
  if (m_onDisk && !State().maildir.FindMessage(m_folder, m_uniqueName)) {
    // Moved or deleted since it was opened.
    return m_lastError.Fail(mapi::MAPI_E_OBJECT_DELETED,
                            "the message " + m_uniqueName + " is no longer in " + folderPath);
  }
  // UNSENT maps to D and READ to S; both give "DS", neither gives "" and Deliver puts the file
  // into new/.
  const auto messageFlags =
      static_cast<mapi::ULONG>(m_props.Long(mapi::PR_MESSAGE_FLAGS).value_or(0));
  std::string letters;
  if ((messageFlags & mapi::MSGFLAG_UNSENT) != 0) {
    letters += 'D';
  }
  if ((messageFlags & mapi::MSGFLAG_READ) != 0) {
    letters += 'S';
  }
  try {
    // Passing m_uniqueName as the replace name overwrites an existing file, and for a new message,
    // whose name is not found yet, writes a fresh file under the name chosen in the constructor.
    State().maildir.Deliver(m_folder, WriteMime(Content()), letters, m_uniqueName);
  } catch (const std::system_error& error) {
    // Its text names the file and the operating system's reason.
    return m_lastError.Fail(ResultOfErrno(error.code().value()), error.what());
  } catch (const std::exception& error) {
    return m_lastError.Fail(mapi::MAPI_E_CALL_FAILED, error.what());
  }
  // From now on a save must find the file, or it fails with MAPI_E_OBJECT_DELETED.
  m_onDisk = true;
  if ((flags & mapi::KEEP_OPEN_READONLY) != 0) {
    m_writable = false;
  }
  return mapi::S_OK;
}

mapi::HRESULT MaildirMessage::OpenProperty(mapi::PropTag tag, const mapi::IID& iid,
                                           mapi::ULONG /*interfaceOptions*/, mapi::ULONG flags,
                                           mapi::IUnknown** object) {
  // The owner is this object as IMessage and the bag is m_props, so a committed stream changes
  // this message's properties.
  return OpenPropertyStream(static_cast<mapi::IMessage*>(this), m_props, m_writable, tag, iid,
                            flags, object);
}

mapi::HRESULT MaildirMessage::GetIDsFromNames(const std::vector<mapi::MapiName>& names,
                                              mapi::ULONG flags, std::vector<mapi::PropTag>& tags) {
  return LookUpNames(State().names, names, flags, tags);
}

mapi::HRESULT MaildirMessage::GetAttachmentTable(mapi::ULONG /*flags*/, mapi::IMAPITable** table) {
  // The table gets copies of the bags, so it shows the attachments as they are at this call.
  return Hand(MakeCom<RowTable>(AttachmentBags(), std::vector<mapi::PropTag>{mapi::PR_ATTACH_NUM},
                                MessageCharset(m_props)),
              table);
}

mapi::HRESULT MaildirMessage::CreateAttach(const mapi::IID* iid, mapi::ULONG /*flags*/,
                                           mapi::ULONG* attachmentNumber,
                                           mapi::IAttach** attachment) {
  if (attachment == nullptr) {
    return mapi::MAPI_E_INVALID_PARAMETER;
  }
  *attachment = nullptr;
  if (!m_writable) {
    return mapi::MAPI_E_NO_ACCESS;
  }
  // A null iid is accepted like IID_IAttachment.
  if (iid != nullptr && *iid != mapi::IID_IAttachment && *iid != mapi::IID_IMAPIProp &&
      *iid != mapi::IID_IUnknown) {
    return mapi::MAPI_E_INTERFACE_NOT_SUPPORTED;
  }
  // The number is used up now, but the attachment is not in m_attachments until StoreAttachment is
  // called for it, so until then it is absent from GetAttachmentTable and Content.
  const mapi::ULONG number = m_nextAttachment++;
  PropBag props;
  props.Set({mapi::PR_ATTACH_NUM, static_cast<std::int32_t>(number)});
  props.Set({mapi::PR_OBJECT_TYPE, static_cast<std::int32_t>(mapi::MAPI_ATTACH)});
  auto created = MakeCom<MaildirAttachment>(mapi::ComPtr<MaildirMessage>(this), number,
                                            std::move(props), true, MessageCharset(m_props));
  if (attachmentNumber != nullptr) {
    *attachmentNumber = number;
  }
  return Hand(created, attachment);
}

mapi::HRESULT MaildirMessage::DeleteAttach(mapi::ULONG attachmentNumber, mapi::UiParam,
                                           mapi::IMAPIProgress*, mapi::ULONG) {
  if (!m_writable) {
    return mapi::MAPI_E_NO_ACCESS;
  }
  // erase returns how many entries went, so an unknown number is MAPI_E_NOT_FOUND.
  return m_attachments.erase(attachmentNumber) == 1 ? mapi::S_OK : mapi::MAPI_E_NOT_FOUND;
}

mapi::HRESULT MaildirMessage::ModifyRecipients(mapi::ULONG flags, const mapi::AdrList& recipients) {
  if (!m_writable) {
    return mapi::MAPI_E_NO_ACCESS;
  }
  if ((flags & (mapi::MODRECIP_MODIFY | mapi::MODRECIP_REMOVE)) != 0) {
    return mapi::MAPI_E_NO_SUPPORT;  // rows carry no row ids here
  }
  // Without MODRECIP_ADD the list is replaced: flags 0 with two rows leaves exactly those two;
  // with MODRECIP_ADD they are appended.
  if ((flags & mapi::MODRECIP_ADD) == 0) {
    m_recipients.clear();
  }
  m_recipients.insert(m_recipients.end(), recipients.begin(), recipients.end());
  return mapi::S_OK;
}

mapi::HRESULT MaildirMessage::SubmitMessage(mapi::ULONG /*flags*/) {
  // Sending is the user's mail program's business (see the form).
  return mapi::MAPI_E_NO_SUPPORT;
}

}  // namespace qlx::providers::maildir
