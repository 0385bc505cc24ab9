/*
 * Apart from Rect, this declares only pure virtual interfaces with no behaviour of their own. The
 * form manager's LoadForm builds a form around a message, a message site and a view context, and
 * hands it back through an IID and a void** in the way QueryInterface does. The form is then
 * driven through DoVerb. It reports events to the sink given in Advise, and Unadvise detaches that
 * sink using the connection number Advise wrote. The message site and view context are how the
 * form reaches back to the session, store, folder and message.
 */
#pragma once

// Forms: the form manager and the form the provider shows, and the three interfaces the
// reader's message site implements for the form to call back.

#include <string>

#include "outlook/mapi/objects.h"

namespace qlx::outlook::mapi {

// A rectangle given by its four edges, all zero by default. The defaulted operator== compares all
// four members, so two rects are equal only when every edge matches.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// These are declared ahead because the interfaces name one another before their definitions: the
// message site hands out an IMAPIViewContext and an IMAPIFormMgr, and the view context takes an
// IMAPIForm.
class IMAPIForm;
class IMAPIFormMgr;
class IMAPIViewContext;
class IMAPIViewAdviseSink;
class IPersistMessage;

class IMAPIMessageSite : public IUnknown {
 public:
  virtual HRESULT GetSession(IMAPISession** session) = 0;
  virtual HRESULT GetStore(IMsgStore** store) = 0;
  virtual HRESULT GetFolder(IMAPIFolder** folder) = 0;
  virtual HRESULT GetMessage(IMessage** message) = 0;
  virtual HRESULT GetFormManager(IMAPIFormMgr** formManager) = 0;
  // The new message, its site and its view context come back through the three pointer-to-pointer
  // arguments. By COM's rule for out pointers, the caller then holds one reference to each.
  virtual HRESULT NewMessage(bool composeInFolder, IMAPIFolder* folderFocus,
                             IPersistMessage* persistMessage, IMessage** message,
                             IMAPIMessageSite** messageSite, IMAPIViewContext** viewContext) = 0;
  virtual HRESULT CopyMessage(IMAPIFolder* destination) = 0;
  virtual HRESULT MoveMessage(IMAPIFolder* destination, IMAPIViewContext* viewContext,
                              const Rect* position) = 0;
  virtual HRESULT DeleteMessage(IMAPIViewContext* viewContext, const Rect* position) = 0;
  virtual HRESULT SaveMessage() = 0;
  virtual HRESULT SubmitMessage(ULONG flags) = 0;
  virtual HRESULT GetSiteStatus(ULONG* status) = 0;
  virtual HRESULT GetLastError(HRESULT result, ULONG flags, MapiError& error) = 0;
};

class IMAPIViewAdviseSink : public IUnknown {
 public:
  virtual HRESULT OnShutdown() = 0;
  virtual HRESULT OnNewMessage() = 0;
  virtual HRESULT OnPrint(ULONG pageNumber, HRESULT status) = 0;
  virtual HRESULT OnSubmitted() = 0;
  virtual HRESULT OnSaved() = 0;
};

class IMAPIViewContext : public IUnknown {
 public:
  virtual HRESULT SetAdviseSink(IMAPIForm* form) = 0;
  virtual HRESULT ActivateNext(ULONG direction, const Rect* position) = 0;
  virtual HRESULT GetPrintSetup(ULONG flags) = 0;
  virtual HRESULT GetSaveStream(ULONG* flags, ULONG* format, IStream** stream) = 0;
  virtual HRESULT GetViewStatus(ULONG* status) = 0;
};

class IPersistMessage : public IUnknown {
 public:
  virtual HRESULT Load(IMAPIMessageSite* site, IMessage* message, ULONG messageStatus,
                       ULONG messageFlags) = 0;
  virtual HRESULT Save(IMessage* message, bool sameAsLoad) = 0;
  virtual HRESULT SaveCompleted(IMessage* message) = 0;
  virtual HRESULT HandsOffMessage() = 0;
};

class IMAPIForm : public IUnknown {
 public:
  // What the form knows about its last failure (`result`); MAPI_E_NO_SUPPORT when nothing.
  virtual HRESULT GetLastError(HRESULT result, ULONG flags, MapiError& error) = 0;
  virtual HRESULT DoVerb(std::int32_t verb, IMAPIViewContext* viewContext, UiParam parentWindow,
                         const Rect* position) = 0;
  virtual HRESULT Advise(IMAPIViewAdviseSink* sink, ULONG* connection) = 0;
  virtual HRESULT Unadvise(ULONG connection) = 0;
};

class IMAPIFormMgr : public IUnknown {
 public:
  // The form comes back through `form` as the interface named by `iid`, the same way
  // QueryInterface hands out an object.
  virtual HRESULT LoadForm(UiParam uiParam, ULONG flags, const std::string& messageClass,
                           ULONG messageStatus, ULONG messageFlags, IMAPIFolder* parentFolder,
                           IMAPIMessageSite* messageSite, IMessage* message,
                           IMAPIViewContext* viewContext, const IID& iid, void** form) = 0;
};

}  // namespace qlx::outlook::mapi
