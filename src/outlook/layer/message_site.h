#pragma once

// The message site: what the mail client's message window calls back for a message the
// reader showed in it. One object serves as the window's message site, view context and view
// advise sink; it is reference counted like the MAPI objects and lives as long as the window
// holds it.

#include <memory>
#include <vector>

#include "outlook/layer/live_message_sites.h"
#include "outlook/mapi/com_object.h"
#include "outlook/mapi/flags.h"
#include "outlook/mapi/forms.h"

namespace qlx::outlook {

class IViDuroMessage;
class TViDuroFolder;
class TViDuroFormMgr;
class TViDuroMsgStore;
class TViDuroSessionImpl;

// The named property that finds a message again after it was moved to Drafts.
inline constexpr mapi::IID kLocatePropertySet = {
    0x060BAD7A, 0xAE76, 0x4E8E, {0xB2, 0xA5, 0xC7, 0x66, 0xD9, 0x6C, 0x9A, 0xEE}};
inline constexpr char16_t kLocatePropertyName[] = u"NPR_LOCATE";

inline constexpr const char* kUnknownSiteError = "An unknown error occured.";

// The view status of a form the reader opens: interactive, not modal.
inline constexpr mapi::ULONG kDefaultViewStatus = mapi::VCSTATUS_INTERACTIVE | 0x10000;

// What a form may do with `message`: compose and submit a new one; copy, delete, move and
// save one that lies in a folder. Tasks and appointments are never submitted.
mapi::ULONG MessageSiteStatus(const IViDuroMessage& message);

class TViDuroMessageSite final
    : public mapi::ComObjectOf<
          mapi::Implements<mapi::IMAPIMessageSite, mapi::IMAPIViewContext,
                           mapi::IMAPIViewAdviseSink>,
          mapi::Offer<mapi::IMAPIMessageSite, mapi::IID_IMAPIMessageSite>,
          mapi::Offer<mapi::IMAPIViewContext, mapi::IID_IMAPIViewContext>,
          mapi::Offer<mapi::IMAPIViewAdviseSink, mapi::IID_IMAPIViewAdviseSink>> {
 public:
  struct Parts {
    std::shared_ptr<TViDuroSessionImpl> session;
    std::shared_ptr<TViDuroFormMgr> formMgr;
    std::shared_ptr<TViDuroMsgStore> store;  // may be null
    std::shared_ptr<TViDuroFolder> folder;   // the parent folder; may be null
    std::shared_ptr<IViDuroMessage> message;
    mapi::ULONG siteStatus = 0;
    mapi::ULONG viewStatus = 0;
    // Where the site lists itself while it lives; may be empty.
    std::weak_ptr<LiveMessageSites> liveSites;
  };

  // A new site holding one reference, in the parts' live sites until its last reference goes.
  static mapi::ComPtr<TViDuroMessageSite> Create(Parts parts);

  // The form this site serves: its IPersistMessage and its advise connection.
  void AttachForm(mapi::ComPtr<mapi::IMAPIForm> form, mapi::ComPtr<mapi::IPersistMessage> persist);
  void SetConnection(mapi::ULONG connection) { m_connection = connection; }

  const std::shared_ptr<IViDuroMessage>& Message() const { return m_parts.message; }
  const std::shared_ptr<TViDuroFolder>& Folder() const { return m_parts.folder; }
  mapi::ULONG SiteStatus() const { return m_parts.siteStatus; }
  mapi::ULONG ViewStatus() const { return m_parts.viewStatus; }
  mapi::IMAPIForm* Form() const { return m_form.get(); }

  // IMAPIMessageSite
  mapi::HRESULT GetSession(mapi::IMAPISession** session) override;
  mapi::HRESULT GetStore(mapi::IMsgStore** store) override;
  mapi::HRESULT GetFolder(mapi::IMAPIFolder** folder) override;
  mapi::HRESULT GetMessage(mapi::IMessage** message) override;
  mapi::HRESULT GetFormManager(mapi::IMAPIFormMgr** formManager) override;
  mapi::HRESULT NewMessage(bool composeInFolder, mapi::IMAPIFolder* folderFocus,
                           mapi::IPersistMessage* persistMessage, mapi::IMessage** message,
                           mapi::IMAPIMessageSite** messageSite,
                           mapi::IMAPIViewContext** viewContext) override;
  mapi::HRESULT CopyMessage(mapi::IMAPIFolder* destination) override;
  mapi::HRESULT MoveMessage(mapi::IMAPIFolder* destination, mapi::IMAPIViewContext* viewContext,
                            const mapi::Rect* position) override;
  mapi::HRESULT DeleteMessage(mapi::IMAPIViewContext* viewContext,
                              const mapi::Rect* position) override;
  mapi::HRESULT SaveMessage() override;
  mapi::HRESULT SubmitMessage(mapi::ULONG flags) override;
  mapi::HRESULT GetSiteStatus(mapi::ULONG* status) override;
  mapi::HRESULT GetLastError(mapi::HRESULT result, mapi::ULONG flags,
                             mapi::MapiError& error) override;

  // IMAPIViewContext
  mapi::HRESULT SetAdviseSink(mapi::IMAPIForm* form) override;
  mapi::HRESULT ActivateNext(mapi::ULONG direction, const mapi::Rect* position) override;
  mapi::HRESULT GetPrintSetup(mapi::ULONG flags) override;
  mapi::HRESULT GetSaveStream(mapi::ULONG* flags, mapi::ULONG* format,
                              mapi::IStream** stream) override;
  mapi::HRESULT GetViewStatus(mapi::ULONG* status) override;

  // IMAPIViewAdviseSink
  mapi::HRESULT OnShutdown() override;
  mapi::HRESULT OnNewMessage() override;
  mapi::HRESULT OnPrint(mapi::ULONG pageNumber, mapi::HRESULT status) override;
  mapi::HRESULT OnSubmitted() override;
  mapi::HRESULT OnSaved() override;

 private:
  explicit TViDuroMessageSite(Parts parts);
  ~TViDuroMessageSite() override;

  // IPersistMessage::Save into the site's message.
  void SaveFormData();
  bool MessageInOutbox() const;
  // Moves the message into Drafts and continues with the moved message.
  void MoveToDrafts();
  // CopyMessages of the site's message into `destination`; `flags` 0 copies, MESSAGE_MOVE moves.
  mapi::HRESULT CopyOrMove(const char* operation, mapi::IMAPIFolder* destination,
                           mapi::ULONG flags);
  // Drops the form and ends the advise connection: after a submit or when the window shut
  // down. The result is the form's Unadvise.
  mapi::HRESULT ReleaseForm();

  Parts m_parts;
  mapi::ComPtr<mapi::IMAPIForm> m_form;
  mapi::ComPtr<mapi::IPersistMessage> m_persist;
  mapi::ComPtr<mapi::IMAPIForm> m_adviseSink;
  mapi::ULONG m_connection = 0;
};

}  // namespace qlx::outlook
