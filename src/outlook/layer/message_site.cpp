/*
 * Serves a MAPI form as its message site and view context, answering each of the form's calls with
 * an HRESULT. A site is built from a Parts bundle (session, store, folder, message, form manager
 * and the precomputed status values). It registers itself with the live-site list while that list
 * exists, and receives the form and its persistence interface through AttachForm. Saving runs
 * SaveFormData, then MoveToDrafts when the message sits in the Outbox, then SaveChanges and
 * SaveCompleted. Submitting saves the form data, hands the message off, submits it and drops
 * message and form; ReleaseForm breaks the mutual references between form and site.
 */
#include "outlook/layer/message_site.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <new>
#include <string>

#include "outlook/layer/errors.h"
#include "outlook/layer/folder.h"
#include "outlook/layer/form_manager.h"
#include "outlook/layer/message.h"
#include "outlook/layer/msg_store.h"
#include "outlook/layer/prop_item.h"
#include "outlook/layer/session.h"
#include "platform/ascii.h"
#include "platform/utf.h"

namespace qlx::outlook {
namespace {

using mapi::HRESULT;

constexpr const char* kSiteClass = "TViDuroMessageSite";

// Every call from the form answers with a code: the exception's own, E_FAIL for anything
// else. An out-of-memory error carries code 0, which would read as success.
template <typename Body>
HRESULT Guarded(Body&& body) {
  // Any exception escaping the body becomes a code here, so none crosses into the form.
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return mapi::E_OUTOFMEMORY;
  } catch (const std::exception& error) {
    // Some errors carry a code that is no failure (26, a warning); the form must see one.
    const HRESULT code = MapiErrorCode(error).value_or(mapi::E_FAIL);
    return mapi::Failed(code) ? code : mapi::E_FAIL;
  } catch (...) {
    return mapi::E_FAIL;
  }
}

// Hands out one more reference of `object` through an out parameter.
template <typename T>
HRESULT HandOut(T* object, T** out, HRESULT missing) {
  // A null out pointer is refused before anything is written.
  if (out == nullptr) {
    return mapi::E_INVALIDARG;
  }
  *out = object;
  // *out is also set to null when the object is missing. Each caller chooses what that case
  // returns: E_FAIL for the session and form manager, S_FALSE for the store and folder.
  if (object == nullptr) {
    return missing;
  }
  // The reference added here belongs to the caller, who must release it.
  object->AddRef();
  return mapi::S_OK;
}

// An absent or non-binary PR_ENTRYID yields an empty id.
mapi::EntryId EntryIdOf(const IViDuroMessage& message) {
  const std::optional<mapi::PropValue> value = message.ReadProp(mapi::PR_ENTRYID);
  const auto* bytes = value ? std::get_if<mapi::Binary>(&value->data) : nullptr;
  return bytes != nullptr ? *bytes : mapi::EntryId{};
}

// Each byte gives two upper-case hex digits, high nibble first, so the bytes 0A FF give "0AFF".
std::string HexText(const mapi::Binary& bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes) {
    text += platform::kUpperHexDigits[byte >> 4];
    text += platform::kUpperHexDigits[byte & 0xF];
  }
  return text;
}

// The local date and time to the millisecond.
std::string NowText() {
  // The layout is year-month-day hour:minute:second.milliseconds in local time, with milliseconds
  // padded to three digits: 7 prints as ".007".
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(millis));
  return text;
}

void Check(const char* operation, HRESULT result) {
  if (mapi::Failed(result)) {
    RaiseMapiError(kSiteClass, operation, result);
  }
}

}  // namespace

// A new message adds the new-message and submit bits, and a parent entry id adds copy, delete,
// move and save. The exact classes "IPM.Task" and "IPM.Appointment" then lose the submit bit
// again.
mapi::ULONG MessageSiteStatus(const IViDuroMessage& message) {
  mapi::ULONG status = 0;
  if (message.IsNew()) {
    status |= mapi::VCSTATUS_NEW_MESSAGE | mapi::VCSTATUS_SUBMIT;
  }
  if (message.ReadProp(mapi::PR_PARENT_ENTRYID)) {
    status |=
        mapi::VCSTATUS_COPY | mapi::VCSTATUS_DELETE | mapi::VCSTATUS_MOVE | mapi::VCSTATUS_SAVE;
  }
  const std::optional<mapi::PropValue> messageClass = message.ReadProp(mapi::PR_MESSAGE_CLASS);
  const auto* name = messageClass ? std::get_if<std::string>(&messageClass->data) : nullptr;
  if (name != nullptr && (*name == "IPM.Task" || *name == "IPM.Appointment")) {
    status &= ~mapi::VCSTATUS_SUBMIT;
  }
  return status;
}

mapi::ComPtr<TViDuroMessageSite> TViDuroMessageSite::Create(Parts parts) {
  return mapi::ComPtr<TViDuroMessageSite>::Attach(new TViDuroMessageSite(std::move(parts)));
}

// The site registers only while the live-site list still exists; the destructor removes it under
// the same condition.
TViDuroMessageSite::TViDuroMessageSite(Parts parts) : m_parts(std::move(parts)) {
  if (const std::shared_ptr<LiveMessageSites> live = m_parts.liveSites.lock()) {
    live->Add(this);
  }
}

TViDuroMessageSite::~TViDuroMessageSite() {
  if (const std::shared_ptr<LiveMessageSites> live = m_parts.liveSites.lock()) {
    live->Remove(this);
  }
}

// Either interface may be null; NewMessage attaches a persistence interface without a form.
void TViDuroMessageSite::AttachForm(mapi::ComPtr<mapi::IMAPIForm> form,
                                    mapi::ComPtr<mapi::IPersistMessage> persist) {
  m_form = std::move(form);
  m_persist = std::move(persist);
}

HRESULT TViDuroMessageSite::GetSession(mapi::IMAPISession** session) {
  return HandOut(m_parts.session ? m_parts.session->MapiSession() : nullptr, session, mapi::E_FAIL);
}

HRESULT TViDuroMessageSite::GetStore(mapi::IMsgStore** store) {
  return HandOut(m_parts.store ? m_parts.store->MapiStore() : nullptr, store, mapi::S_FALSE);
}

HRESULT TViDuroMessageSite::GetFolder(mapi::IMAPIFolder** folder) {
  return HandOut(m_parts.folder ? m_parts.folder->MapiFolder() : nullptr, folder, mapi::S_FALSE);
}

HRESULT TViDuroMessageSite::GetMessage(mapi::IMessage** message) {
  return HandOut(m_parts.message ? m_parts.message->MapiMessage() : nullptr, message, mapi::S_OK);
}

HRESULT TViDuroMessageSite::GetFormManager(mapi::IMAPIFormMgr** formManager) {
  return HandOut(m_parts.formMgr ? m_parts.formMgr->MapiFormMgr() : nullptr, formManager,
                 mapi::E_FAIL);
}

HRESULT TViDuroMessageSite::NewMessage(bool composeInFolder, mapi::IMAPIFolder* folderFocus,
                                       mapi::IPersistMessage* persistMessage,
                                       mapi::IMessage** message,
                                       mapi::IMAPIMessageSite** messageSite,
                                       mapi::IMAPIViewContext** viewContext) {
  return Guarded([&]() -> HRESULT {
    // The message and site out pointers and a store are required; the view context is optional.
    if (message == nullptr || messageSite == nullptr || !m_parts.store) {
      return mapi::E_FAIL;
    }
    std::shared_ptr<TViDuroFolder> folder;
    // With a focus folder, its entry id is read and the folder is reopened read/write through the
    // site's store.
    if (composeInFolder && folderFocus != nullptr) {
      mapi::PropRow values;
      Check("NewMessage", folderFocus->GetProps({mapi::PR_ENTRYID}, 0, values));
      const mapi::PropValue* id = mapi::FindProp(values, mapi::PR_ENTRYID);
      const auto* bytes = id != nullptr ? std::get_if<mapi::Binary>(&id->data) : nullptr;
      if (bytes == nullptr) {
        return mapi::E_FAIL;
      }
      folder = m_parts.store->OpenFolder(*bytes, acReadWrite);
    } else {
      // New messages are composed where Forward composes them.
      folder = m_parts.store->OpenFolderByType(ftOutbox, acReadWrite);
    }
    // The new site copies this site's Parts, with the folder and message replaced and the status
    // recomputed for the new message.
    const std::shared_ptr<IViDuroMessage> created = folder->CreateMessage("IPM.Note");
    Parts parts = m_parts;
    parts.folder = folder;
    parts.message = created;
    parts.siteStatus = MessageSiteStatus(*created);
    const mapi::ComPtr<TViDuroMessageSite> site = Create(std::move(parts));
    if (persistMessage != nullptr) {
      site->AttachForm(nullptr, persistMessage);
    }
    // The references handed out here keep the new site alive after the local pointer goes out of
    // scope.
    HandOut(created->MapiMessage(), message, mapi::E_FAIL);
    HandOut(static_cast<mapi::IMAPIMessageSite*>(site.get()), messageSite, mapi::E_FAIL);
    if (viewContext != nullptr) {
      HandOut(static_cast<mapi::IMAPIViewContext*>(site.get()), viewContext, mapi::E_FAIL);
    }
    return mapi::S_OK;
  });
}

HRESULT TViDuroMessageSite::CopyOrMove(const char* operation, mapi::IMAPIFolder* destination,
                                       mapi::ULONG flags) {
  return Guarded([&]() -> HRESULT {
    if (!m_parts.message || !m_parts.folder || destination == nullptr) {
      return mapi::E_FAIL;
    }
    m_parts.folder->RequireActive(operation);
    const HRESULT result = m_parts.folder->MapiFolder()->CopyMessages(
        {EntryIdOf(*m_parts.message)}, nullptr, destination, 0, nullptr, flags);
    // A partial completion counts as success.
    return result == mapi::MAPI_W_PARTIAL_COMPLETION ? mapi::S_OK : result;
  });
}

HRESULT TViDuroMessageSite::CopyMessage(mapi::IMAPIFolder* destination) {
  return CopyOrMove("CopyMessage", destination, 0);
}

HRESULT TViDuroMessageSite::MoveMessage(mapi::IMAPIFolder* destination, mapi::IMAPIViewContext*,
                                        const mapi::Rect*) {
  return CopyOrMove("MoveMessage", destination, mapi::MESSAGE_MOVE);
}

HRESULT TViDuroMessageSite::DeleteMessage(mapi::IMAPIViewContext*, const mapi::Rect*) {
  return Guarded([&]() -> HRESULT {
    // Deleting requires an attached form, unlike copying and moving.
    if (!m_form || !m_parts.folder || !m_parts.message) {
      return mapi::E_FAIL;
    }
    m_parts.folder->RequireActive("DeleteMessage");
    return m_parts.folder->MapiFolder()->DeleteMessages({EntryIdOf(*m_parts.message)}, 0, nullptr,
                                                        0);
  });
}

void TViDuroMessageSite::SaveFormData() {
  // Without a persistence interface the result is E_FAIL, which Check raises. The form saves into
  // the site's own message.
  const HRESULT result =
      m_persist ? m_persist->Save(m_parts.message->MapiMessage(), true) : mapi::E_FAIL;
  Check("SaveMessage.InternalSaveFormDataToMsg", result);
}

bool TViDuroMessageSite::MessageInOutbox() const {
  if (!m_parts.store || !m_parts.folder) {
    return false;
  }
  const mapi::EntryId outbox = m_parts.store->SpecialFolderId(ftOutbox);
  // An empty Outbox id counts as not being in the Outbox, and the store compares the two ids.
  return !outbox.empty() && m_parts.store->SameEntryId(m_parts.folder->EntryId(), outbox);
}

void TViDuroMessageSite::MoveToDrafts() {
  TViDuroMsgStore& store = *m_parts.store;
  IViDuroMessage& message = *m_parts.message;
  const std::shared_ptr<TViDuroFolder> drafts = store.OpenFolderByType(ftDrafts, acReadWrite);

  // The moved message gets a new entry id; a marker of its own finds it again in Drafts.
  const mapi::EntryId entryId = EntryIdOf(message);
  // The marker joins the local time to the hex entry id, so two saves of the same message at
  // different milliseconds get different markers.
  const std::string marker = NowText() + "-" + HexText(entryId);
  std::vector<mapi::PropTag> tags;
  Check("SaveMessage.GetIDsFromNames",
        message.MapiProp()->GetIDsFromNames({{kLocatePropertySet, kLocatePropertyName}},
                                            mapi::MAPI_CREATE, tags));
  // A missing id, or one typed PT_ERROR, means the named property could not be created.
  if (tags.empty() || mapi::PropType(tags.front()) == mapi::PT_ERROR) {
    RaiseMapiError(kSiteClass, "SaveMessage.GetIDsFromNames", mapi::MAPI_E_NOT_FOUND);
  }
  const mapi::PropTag markerTag = mapi::ChangePropType(tags.front(), mapi::PT_STRING8);
  message.PropByName(markerTag)->SetAsString(platform::Utf8ToUtf16(marker));
  // The marker must be saved before the move, or the copy in Drafts would not carry it.
  Check("SaveMessage.SaveChanges", message.MapiProp()->SaveChanges(mapi::KEEP_OPEN_READWRITE));
  const HRESULT moved = m_parts.folder->MapiFolder()->CopyMessages(
      {entryId}, nullptr, drafts->MapiFolder(), 0, nullptr, mapi::MESSAGE_MOVE);
  // A partial completion is accepted here, as in CopyOrMove.
  if (moved != mapi::MAPI_W_PARTIAL_COMPLETION) {
    Check("SaveMessage.MoveMessage", moved);
  }

  mapi::ComPtr<mapi::IMAPITable> contents;
  Check("SaveMessage.GetContentsTable",
        drafts->MapiFolder()->GetContentsTable(0, contents.Receive()));
  Check("SaveMessage.SetColumns", contents->SetColumns({mapi::PR_ENTRYID, markerTag}, 0));
  const mapi::ContentRestriction restriction{mapi::FL_FULLSTRING | mapi::FL_IGNORECASE,
                                             {markerTag, marker}};
  Check("SaveMessage.Restrict", contents->Restrict(&restriction, 0));
  mapi::RowSet rows;
  // Two rows are asked for so that a duplicate match is visible. Anything but exactly one row
  // leaves the site on the original message and folder without raising.
  Check("SaveMessage.QueryRows", contents->QueryRows(2, 0, rows));
  if (rows.size() != 1) {
    return;
  }
  const mapi::PropValue* found = mapi::FindProp(rows.front(), mapi::PR_ENTRYID);
  const auto* foundId = found != nullptr ? std::get_if<mapi::Binary>(&found->data) : nullptr;
  if (foundId == nullptr) {
    return;
  }
  mapi::ULONG objectType = 0;
  mapi::IUnknown* opened = nullptr;
  Check("SaveMessage.OpenEntry",
        store.MapiStore()->OpenEntry(*foundId, nullptr, mapi::MAPI_MODIFY, &objectType, &opened));
  const auto object = mapi::ComPtr<mapi::IUnknown>::Attach(opened);
  // Any entry other than a message is refused before the cast below.
  if (objectType != mapi::MAPI_MESSAGE) {
    RaiseMapiError(kSiteClass, "SaveMessage.OpenEntry", mapi::MAPI_E_INVALID_OBJECT);
  }
  // OpenEntry hands out a message as IMessage for MAPI_MESSAGE.
  const mapi::ComPtr<mapi::IMessage> movedMessage(static_cast<mapi::IMessage*>(object.get()));
  // From here the site points at the Drafts copy. The marker removal is stored by the SaveChanges
  // that SaveMessage makes next.
  m_parts.message = message.WrapAnother(drafts, movedMessage);
  m_parts.folder = drafts;
  m_parts.message->DeleteProp(markerTag);
}

HRESULT TViDuroMessageSite::SaveMessage() {
  return Guarded([&]() -> HRESULT {
    if (!m_parts.message) {
      return mapi::E_FAIL;
    }
    m_parts.message->RequireActive("SaveMessage");
    SaveFormData();
    if (MessageInOutbox()) {
      MoveToDrafts();
    }
    IViDuroMessage& message = *m_parts.message;
    const HRESULT saved = message.MapiProp()->SaveChanges(mapi::KEEP_OPEN_READWRITE);
    // Any result other than S_OK raises, warnings included.
    if (saved != mapi::S_OK) {
      RaiseMapiError(kSiteClass, "SaveMessage.SaveChanges", saved);
    }
    // SaveCompleted is sent only when a persistence interface is attached.
    if (m_persist) {
      m_persist->SaveCompleted(message.MapiMessage());
    }
    return mapi::S_OK;
  });
}

HRESULT TViDuroMessageSite::SubmitMessage(mapi::ULONG flags) {
  // Holds a reference so the site outlives ReleaseForm even when the form held the last one.
  const mapi::ComPtr<TViDuroMessageSite> self(this);
  return Guarded([&]() -> HRESULT {
    if (!m_parts.message) {
      return mapi::E_FAIL;
    }
    m_parts.message->RequireActive("SubmitMessage");
    SaveFormData();
    // The form lets go of the message before submission. After submitting, the site drops the
    // message and then the form.
    m_persist->HandsOffMessage();
    Check("SubmitMessage", m_parts.message->MapiMessage()->SubmitMessage(flags));
    m_parts.message.reset();
    ReleaseForm();
    return mapi::S_OK;
  });
}

HRESULT TViDuroMessageSite::GetSiteStatus(mapi::ULONG* status) {
  if (status == nullptr) {
    return mapi::E_INVALIDARG;
  }
  *status = m_parts.siteStatus;
  return mapi::S_OK;
}

// The error text is the result's class name, or kUnknownSiteError for a result without one; the
// component is always the site class.
HRESULT TViDuroMessageSite::GetLastError(HRESULT result, mapi::ULONG, mapi::MapiError& error) {
  const std::string_view name = MapiErrorClassName(result);
  error = {};
  error.error = name.empty() ? std::string(kUnknownSiteError) : std::string(name);
  error.component = kSiteClass;
  return mapi::S_OK;
}

// The given form replaces any earlier advise sink; ReleaseForm clears it.
HRESULT TViDuroMessageSite::SetAdviseSink(mapi::IMAPIForm* form) {
  m_adviseSink = form;
  return mapi::S_OK;
}

// Activating another message, print setup and save streams all answer MAPI_E_NO_SUPPORT.
HRESULT TViDuroMessageSite::ActivateNext(mapi::ULONG, const mapi::Rect*) {
  return mapi::MAPI_E_NO_SUPPORT;
}

HRESULT TViDuroMessageSite::GetPrintSetup(mapi::ULONG) {
  return mapi::MAPI_E_NO_SUPPORT;
}

HRESULT TViDuroMessageSite::GetSaveStream(mapi::ULONG*, mapi::ULONG*, mapi::IStream**) {
  return mapi::MAPI_E_NO_SUPPORT;
}

HRESULT TViDuroMessageSite::GetViewStatus(mapi::ULONG* status) {
  if (status == nullptr) {
    return mapi::E_INVALIDARG;
  }
  *status = m_parts.viewStatus;
  return mapi::S_OK;
}

mapi::HRESULT TViDuroMessageSite::ReleaseForm() {
  // The form and this site hold each other; once the window is gone or the message submitted,
  // both let go.
  const mapi::ComPtr<mapi::IMAPIForm> form = std::move(m_form);
  m_persist.Reset();
  m_adviseSink.Reset();
  if (form && m_connection != 0) {
    // The connection is zeroed before Unadvise, so a second ReleaseForm does not unadvise again.
    const mapi::ULONG connection = std::exchange(m_connection, 0);
    return form->Unadvise(connection);
  }
  return mapi::S_OK;
}

HRESULT TViDuroMessageSite::OnShutdown() {
  // Letting go of the form may release the last reference to this site.
  const mapi::ComPtr<TViDuroMessageSite> self(this);
  return Guarded([&]() -> HRESULT { return ReleaseForm(); });
}

HRESULT TViDuroMessageSite::OnNewMessage() {
  return Guarded([&]() -> HRESULT {
    if (m_parts.message) {
      // Recipients are written without resolving, so no address book dialog is shown.
      m_parts.message->WriteRecipients(false);
    }
    return mapi::S_OK;
  });
}

// Print, submission and save notices need no action and are simply acknowledged.
HRESULT TViDuroMessageSite::OnPrint(mapi::ULONG, HRESULT) {
  return mapi::S_OK;
}

HRESULT TViDuroMessageSite::OnSubmitted() {
  return mapi::S_OK;
}

HRESULT TViDuroMessageSite::OnSaved() {
  return mapi::S_OK;
}

}  // namespace qlx::outlook
