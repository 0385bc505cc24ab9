#pragma once

// The provider's forms: the form manager knows one form, for "IPM.Note" messages, which opens
// the message in the user's own mail composer (the Linux counterpart of Outlook's message
// window) and then reports its window as gone.

#include <map>

#include "outlook/mapi/forms.h"
#include "providers/maildir/com_object.h"

namespace qlx::providers::maildir {

class MaildirFormManager final : public ComObject<mapi::IMAPIFormMgr, mapi::IID_IMAPIFormMgr> {
 public:
  // Only "IPM.Note" (and classes below it); any other class is MAPI_E_NO_SUPPORT.
  mapi::HRESULT LoadForm(mapi::UiParam uiParam, mapi::ULONG flags, const std::string& messageClass,
                         mapi::ULONG messageStatus, mapi::ULONG messageFlags,
                         mapi::IMAPIFolder* parentFolder, mapi::IMAPIMessageSite* messageSite,
                         mapi::IMessage* message, mapi::IMAPIViewContext* viewContext,
                         const mapi::IID& iid, void** form) override;
};

// One loaded note form: IMAPIForm and IPersistMessage. The site holds the form and the form the
// site and the view's sink; both are let go once the composer started, on HandsOffMessage and on
// a failed start, so no cycle outlives the form's use.
class ComposerForm final
    : public mapi::ComObjectOf<mapi::Implements<mapi::IMAPIForm, mapi::IPersistMessage>,
                               mapi::Offer<mapi::IMAPIForm, mapi::IID_IMAPIForm>,
                               mapi::Offer<mapi::IPersistMessage, mapi::IID_IPersistMessage>> {
 public:
  // IMAPIForm. DoVerb 0 (open) starts the composer with the message's subject, plain body (or
  // the text of its HTML or RTF body) and attachments; MAPI_E_CALL_FAILED when it cannot, with
  // the reason for GetLastError.
  mapi::HRESULT GetLastError(mapi::HRESULT result, mapi::ULONG flags,
                             mapi::MapiError& error) override;
  mapi::HRESULT DoVerb(std::int32_t verb, mapi::IMAPIViewContext* viewContext,
                       mapi::UiParam parentWindow, const mapi::Rect* position) override;
  mapi::HRESULT Advise(mapi::IMAPIViewAdviseSink* sink, mapi::ULONG* connection) override;
  mapi::HRESULT Unadvise(mapi::ULONG connection) override;

  // IPersistMessage.
  mapi::HRESULT Load(mapi::IMAPIMessageSite* site, mapi::IMessage* message,
                     mapi::ULONG messageStatus, mapi::ULONG messageFlags) override;
  mapi::HRESULT Save(mapi::IMessage* message, bool sameAsLoad) override;
  mapi::HRESULT SaveCompleted(mapi::IMessage* message) override;
  mapi::HRESULT HandsOffMessage() override;

 private:
  ~ComposerForm() override = default;

  mapi::ComPtr<mapi::IMAPIMessageSite> m_site;
  mapi::ComPtr<mapi::IMessage> m_message;
  std::map<mapi::ULONG, mapi::ComPtr<mapi::IMAPIViewAdviseSink>> m_sinks;
  mapi::ULONG m_nextConnection = 1;
  LastError m_lastError;
};

}  // namespace qlx::providers::maildir
