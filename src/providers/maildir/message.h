#pragma once

// A message as IMessage: a property bag with its recipients and attachments until SaveChanges
// writes it as one MIME file into its folder (a new message under a unique name chosen when it
// was created, an existing one in place).

#include <map>
#include <string>

#include "providers/maildir/com_object.h"
#include "providers/maildir/editable_prop_object.h"
#include "providers/maildir/message_content.h"
#include "providers/maildir/message_props.h"
#include "providers/maildir/store.h"

namespace qlx::providers::maildir {

class MaildirMessage final
    : public EditablePropObject<mapi::IMessage, mapi::IID_IMAPIProp, mapi::IID_IMessage> {
 public:
  // An empty `uniqueName` makes a new message.
  MaildirMessage(mapi::ComPtr<MaildirStore> store, std::string folder, std::string uniqueName,
                 MessageProps props, bool writable);

  // What SaveChanges would write now.
  MessageContent Content() const;
  // Keeps an attachment's saved properties.
  void StoreAttachment(mapi::ULONG number, const PropBag& props);

  mapi::HRESULT GetProps(const std::vector<mapi::PropTag>& tags, mapi::ULONG flags,
                         mapi::PropRow& values) override;
  mapi::HRESULT SaveChanges(mapi::ULONG flags) override;
  mapi::HRESULT OpenProperty(mapi::PropTag tag, const mapi::IID& iid, mapi::ULONG interfaceOptions,
                             mapi::ULONG flags, mapi::IUnknown** object) override;
  mapi::HRESULT GetIDsFromNames(const std::vector<mapi::MapiName>& names, mapi::ULONG flags,
                                std::vector<mapi::PropTag>& tags) override;
  mapi::HRESULT GetAttachmentTable(mapi::ULONG flags, mapi::IMAPITable** table) override;
  mapi::HRESULT CreateAttach(const mapi::IID* iid, mapi::ULONG flags, mapi::ULONG* attachmentNumber,
                             mapi::IAttach** attachment) override;
  mapi::HRESULT DeleteAttach(mapi::ULONG attachmentNumber, mapi::UiParam uiParam,
                             mapi::IMAPIProgress* progress, mapi::ULONG flags) override;
  mapi::HRESULT ModifyRecipients(mapi::ULONG flags, const mapi::AdrList& recipients) override;
  mapi::HRESULT SubmitMessage(mapi::ULONG flags) override;

 private:
  StoreState& State() const { return *m_store->State(); }
  std::vector<PropBag> AttachmentBags() const;

  mapi::ComPtr<MaildirStore> m_store;
  std::string m_folder;
  std::string m_uniqueName;
  bool m_onDisk;  // the file exists (or existed): saving replaces it
  mapi::AdrList m_recipients;
  std::map<mapi::ULONG, PropBag> m_attachments;
  mapi::ULONG m_nextAttachment = 0;
};

// Opens a stream on a string or binary property of `bag`; Commit sets the property. Shared by
// messages and attachments.
mapi::HRESULT OpenPropertyStream(mapi::IUnknown* owner, PropBag& bag, bool writable,
                                 mapi::PropTag tag, const mapi::IID& iid, mapi::ULONG flags,
                                 mapi::IUnknown** object);

}  // namespace qlx::providers::maildir
