/*
 * Logs on through MAPILogonEx when the options ask for Extended MAPI and the registry reports it
 * installed, else through Simple MAPI's MAPILogon. TViDuroSession is the lasting component and
 * makes a new TViDuroSessionImpl at each logon. Every component lists itself in a process-wide
 * list, so one logoff can deactivate the others that share its session or handle or are marked
 * Shared. Objects handed out are made through MakeTracked and kept as weak references, so a logoff
 * releases their interfaces, newest first, before the session itself. Stores are found through the
 * stores table, then opened by entry id with flags built from the access mode and the options.
 */
#include "outlook/layer/session.h"

#include <algorithm>

#include "mime/wide_text.h"
#include "outlook/detect/mapi_info.h"
#include "outlook/layer/current_directory.h"
#include "outlook/layer/errors.h"
#include "outlook/layer/folder.h"
#include "outlook/layer/message.h"
#include "outlook/layer/msg_store.h"
#include "outlook/layer/table.h"
#include "outlook/mapi/com_object.h"
#include "outlook/mapi/flags.h"

namespace qlx::outlook {

namespace {

constexpr const char* kImplClassName = "TViDuroSessionImpl";
constexpr const char* kStoreClassName = "TViDuroMsgStore";
constexpr const char* kStoreNotFound = "The message store indicated by MsgStoreID does not exist.";
constexpr const char* kStoreNoAccess =
    "An attempt was made to access a message store for which the user has insufficient "
    "permissions.";
// Under Simple MAPI the default store wrapper gets the bytes of this text as its entry id and
// holds no IMsgStore.
constexpr const char* kSimpleStoreId = "default";

// A function-local static exists before the first component registers, whatever order statics are
// built in; it holds raw pointers, and each component removes itself in its destructor.
std::vector<TViDuroSession*>& Components() {
  static std::vector<TViDuroSession*> components;
  return components;
}

}  // namespace

// The session's registration for extended notifications. Nothing in the reader reacts to
// them; the registration is what the provider expects of a logged-on client.
class TViDuroSessionImpl::AdviseSink final
    : public mapi::ComObject<mapi::IMAPIAdviseSink, mapi::IID_IMAPIAdviseSink> {
 public:
  // Each notification is accepted and ignored.
  mapi::ULONG OnNotify(const std::vector<mapi::Notification>&) override { return 0; }
};

TViDuroSessionImpl::TViDuroSessionImpl(TViDuroSession& component, MapiLibrary& library)
    : m_component(component), m_library(library) {}

TViDuroSessionImpl::~TViDuroSessionImpl() {
  try {
    Logoff();
  } catch (...) {
    // A destructor has nobody to report to.
  }
}

bool TViDuroSessionImpl::Extended() const {
  return m_extended;
}

mapi::UiParam TViDuroSessionImpl::UiParam() const {
  return m_component.LogonInfo().NtService() ? 0 : m_component.ActiveWindowHandle();
}

bool TViDuroSessionImpl::UseUnicode() const {
  return m_component.LogonInfo().UseUniCode();
}

void TViDuroSessionImpl::RequireActive(std::string_view operation) const {
  if (!m_active) {
    RaiseNotActive(operation, ClassName());
  }
}

void TViDuroSessionImpl::Logon() {
  // A second Logon on an active session does nothing, not even reloading the registry.
  if (m_active) {
    return;
  }
  m_session.Reset();
  m_simpleHandle = 0;
  const TViDuroLogonInfo& info = m_component.LogonInfo();
  const platform::Registry registry = platform::Registry::Load(m_component.RegistryFiles());
  // The library is loaded once; later logons reuse it, and the InitOptions they carry are not
  // applied.
  if (!m_library.IsLoaded()) {
    m_library.Load(registry, info.InitOptions());
  }
  TViDuroInfo installed;
  ReadMapiInfo(registry, installed);
  // Extended MAPI needs both the option and an installed Extended MAPI; otherwise Simple MAPI is
  // used with the same profile, password and flags.
  if (info.UseExtendedMapi() && installed.ExtendedMapi) {
    LogonExtended(info.LogonProfileName(), info.LogonPassword(), info.LogonFlags());
  } else {
    LogonSimple(info.LogonProfileName(), info.LogonPassword(), info.LogonFlags());
  }
  // Set only after the logon call returned, so a raised error leaves the session inactive and a
  // later Logon tries again.
  m_active = true;
  if (m_extended) {
    m_sink = mapi::ComPtr<mapi::IMAPIAdviseSink>::Attach(new AdviseSink());
    mapi::ULONG connection = 0;
    // Without the registration the session works all the same.
    if (m_session->Advise(nullptr, mapi::fnevExtended, m_sink.get(), &connection) == mapi::S_OK) {
      // On a failed Advise the connection stays 0, and Logoff calls Unadvise only for a non-zero
      // one.
      m_connection = connection;
    }
  }
}

void TViDuroSessionImpl::LogonExtended(const std::string& profile, const std::string& password,
                                       mapi::ULONG flags) {
  mapi::MAPILogonExFn* logon = m_library.MAPILogonEx();
  mapi::IMAPISession* session = nullptr;
  mapi::HRESULT result = mapi::S_OK;
  {
    CurrentDirectoryKeeper keeper;
    result = logon(UiParam(), profile.c_str(), password.c_str(), flags, &session);
  }
  // Attached before the result is checked, so a session handed back along with an error is still
  // released.
  auto held = mapi::ComPtr<mapi::IMAPISession>::Attach(session);
  // A success without a session counts as a failure, so an active extended session never has a
  // null m_session.
  if (result == mapi::S_OK && !held) {
    result = mapi::MAPI_E_CALL_FAILED;
  }
  if (result != mapi::S_OK) {
    held.Reset();
    RaiseMapiError(ClassName(), "Logon", result);
  }
  m_session = std::move(held);
  m_extended = true;
}

void TViDuroSessionImpl::LogonSimple(const std::string& profile, const std::string& password,
                                     mapi::ULONG flags) {
  mapi::MAPILogonFn* logon = m_library.MAPILogon();
  mapi::LHANDLE handle = 0;
  mapi::ULONG result = mapi::SUCCESS_SUCCESS;
  {
    CurrentDirectoryKeeper keeper;
    result = logon(UiParam(), profile.c_str(), password.c_str(), flags, 0, &handle);
  }
  RaiseSimpleMapiError(result);
  // The handle is stored only once RaiseSimpleMapiError has let the result through.
  m_simpleHandle = handle;
  m_extended = false;
}

void TViDuroSessionImpl::Logoff() {
  if (!m_active) {
    return;
  }
  if (!m_library.IsLoaded()) {
    // The provider's code is gone: its objects are abandoned, never called.
    Deactivate();
    RaiseViDuroError(std::string(ClassName()) +
                     ".DoLogOff failed, because MAPI is no longer initialized!!\r\nMake sure you "
                     "log off, before you uninitialize MAPI!");
  }
  // Own objects go first, while the session they came from is still logged on.
  ReleaseObjects();
  // Other components on the same IMAPISession or Simple MAPI handle, and any whose options are
  // Shared, lose their session here; the component itself, those without an implementation and
  // inactive ones are skipped.
  for (TViDuroSession* other : TViDuroSession::All()) {
    const std::shared_ptr<TViDuroSessionImpl>& impl = other->Impl();
    if (other == &m_component || !impl || impl.get() == this || !impl->Active()) {
      continue;
    }
    const bool sameSession = (m_session && impl->MapiSession() == m_session.get()) ||
                             (m_simpleHandle != 0 && impl->SimpleHandle() == m_simpleHandle);
    if (sameSession || other->LogonInfo().Shared()) {
      impl->Deactivate();
    }
  }
  const mapi::UiParam uiParam = UiParam();
  mapi::ULONG simpleResult = mapi::SUCCESS_SUCCESS;
  if (m_session) {
    // Unadvise comes before Logoff so the sink is unregistered on a session that is still valid.
    if (m_connection != 0) {
      m_session->Unadvise(m_connection);
    }
    // Logged off either way.
    m_session->Logoff(uiParam, m_component.LogoffInfo().LogoffFlags(), 0);
  } else if (m_simpleHandle != 0) {
    // The Simple MAPI result is kept and raised only after the state below is cleared, so even a
    // failed logoff leaves the session inactive.
    simpleResult = m_library.MAPILogoff()(m_simpleHandle, uiParam, 0, 0);
  }
  m_session.Reset();
  m_sink.Reset();
  m_simpleHandle = 0;
  m_connection = 0;
  m_active = false;
  RaiseSimpleMapiError(simpleResult);
}

void TViDuroSessionImpl::Deactivate() {
  if (!m_active) {
    return;
  }
  ReleaseObjects();
  // With the library unloaded, the interface is abandoned rather than released, because releasing
  // would call into the provider's unloaded code.
  if (m_library.IsLoaded()) {
    m_session.Reset();
  } else {
    AbandonInterface(m_session);
  }
  m_sink.Reset();
  m_simpleHandle = 0;
  m_connection = 0;
  m_active = false;
}

void TViDuroSessionImpl::ReleaseObjects() {
  // Moved out first so that a ReleaseMapi that tracks or drops objects cannot change the vector
  // being walked; clear() gives the moved-from member a known empty state.
  std::vector<std::weak_ptr<TViDuroObject>> objects = std::move(m_objects);
  m_objects.clear();
  // Newest first, so a table opened from a store is released before that store; objects already
  // destroyed are skipped.
  for (auto object = objects.rbegin(); object != objects.rend(); ++object) {
    if (const std::shared_ptr<TViDuroObject> alive = object->lock()) {
      alive->ReleaseMapi();
    }
  }
}

void TViDuroSessionImpl::Track(const std::shared_ptr<TViDuroObject>& object) {
  // Expired entries are pruned at each registration: after 100 tables were opened and dropped, the
  // next Track removes those 100 entries before adding one.
  std::erase_if(m_objects,
                [](const std::weak_ptr<TViDuroObject>& tracked) { return tracked.expired(); });
  m_objects.push_back(object);
}

mapi::EntryId TViDuroSessionImpl::FindStore(mapi::PropTag column,
                                            const std::function<bool(const TViDuroField&)>& match) {
  mapi::ComPtr<mapi::IMAPITable> table;
  RaiseMapiError(ClassName(), "GetMsgStoresTable",
                 m_session->GetMsgStoresTable(0, table.Receive()));
  // The table wrapper is made through MakeTracked with no owner, so it too is released at logoff.
  const auto rows = MakeTracked<TViDuroTableImpl>(std::shared_ptr<TViDuroObject>(), table);
  rows->SetColumns({mapi::PR_ENTRYID, column});
  // Rows are walked from the first, and the first match wins.
  for (rows->First(); !rows->GetEOF(); rows->Next()) {
    if (match(rows->FieldByTag(column))) {
      return rows->FieldByTag(mapi::PR_ENTRYID).AsBinary();
    }
  }
  return {};
}

std::shared_ptr<TViDuroMsgStore> TViDuroSessionImpl::GetDefaultMsgStore(TViDuroAccess access) {
  RequireActive("GetDefaultMsgStore");
  if (!m_extended) {
    const std::string id = kSimpleStoreId;
    return MakeTracked<TViDuroMsgStore>(mapi::ComPtr<mapi::IMsgStore>(),
                                        mapi::EntryId(id.begin(), id.end()));
  }
  // The row whose PR_DEFAULT_STORE is true gives the entry id.
  const mapi::EntryId id = FindStore(
      mapi::PR_DEFAULT_STORE, [](const TViDuroField& isDefault) { return isDefault.AsBoolean(); });
  return OpenMsgStore(id, access);
}

std::shared_ptr<TViDuroMsgStore> TViDuroSessionImpl::OpenMsgStore(const mapi::EntryId& entryId,
                                                                  TViDuroAccess access) {
  RequireActive("OpenMsgStore");
  if (!m_extended) {
    RaiseNotSupportedBySimpleMapi(ClassName(), "OpenMsgStore");
  }
  mapi::ULONG flags = 0;
  // acReadWrite asks for MDB_WRITE, acBestAccess for MAPI_BEST_ACCESS; any other mode adds no
  // access flag.
  if (access == acReadWrite) {
    flags |= mapi::MDB_WRITE;
  } else if (access == acBestAccess) {
    flags |= mapi::MAPI_BEST_ACCESS;
  }
  if (m_component.LogonInfo().NoMail()) {
    flags |= mapi::MDB_NO_MAIL;
  }
  if (m_component.UseOnlineStore()) {
    flags |= mapi::MDB_ONLINE;
  }
  const mapi::UiParam uiParam = UiParam();
  if (uiParam == 0) {
    // With no window to own it, the provider is told not to show a dialog.
    flags |= mapi::MDB_NO_DIALOG;
  }
  mapi::ComPtr<mapi::IMsgStore> store;
  mapi::HRESULT result =
      m_session->OpenMsgStore(uiParam, entryId, &mapi::IID_IMsgStore, flags, store.Receive());
  // Providers without online access do not know the flag.
  if (result == mapi::MAPI_E_UNKNOWN_FLAGS && (flags & mapi::MDB_ONLINE) != 0) {
    result = m_session->OpenMsgStore(uiParam, entryId, &mapi::IID_IMsgStore,
                                     flags & ~mapi::MDB_ONLINE, store.Receive());
  }
  // Partial errors count as success.
  if (result == mapi::MAPI_W_ERRORS_RETURNED) {
    result = mapi::S_OK;
  }
  // A success without a store interface counts as a failure.
  if (result == mapi::S_OK && !store) {
    result = mapi::MAPI_E_CALL_FAILED;
  }
  // Where the provider keeps the store and why it could not open it, after the text.
  const std::string reason = ProviderReason(m_session.get(), result);
  // The provider's reason goes on a new line after the text, or is left off when empty.
  const auto explained = [&reason](std::string text) {
    return reason.empty() ? text : text + "\r\n" + reason;
  };
  switch (result) {
    case mapi::S_OK:
      break;
    case mapi::MAPI_E_NOT_FOUND:
      RaiseOperationFailed<EMAPI_NOT_FOUND>(kStoreClassName, "OpenMsgStore",
                                            explained(kStoreNotFound), result);
    case mapi::E_ACCESSDENIED:
      RaiseOperationFailed<EMAPI_NO_ACCESS>(kStoreClassName, "OpenMsgStore",
                                            explained(kStoreNoAccess), result);
    default:
      RaiseMapiError(kStoreClassName, "GetMsgStore", result, reason);
  }
  return MakeTracked<TViDuroMsgStore>(std::move(store), entryId);
}

std::shared_ptr<TViDuroMsgStore> TViDuroSessionImpl::OpenMsgStoreByName(const std::u16string& name,
                                                                        TViDuroAccess access) {
  RequireActive("OpenMsgStore");
  if (!m_extended) {
    RaiseNotSupportedBySimpleMapi(ClassName(), "OpenMsgStore");
  }
  const mapi::EntryId id = FindStore(
      mapi::PR_DISPLAY_NAME, [&](const TViDuroField& field) { return field.AsString() == name; });
  // A name found in no row raises MAPI_E_NOT_FOUND without calling OpenMsgStore.
  if (id.empty()) {
    RaiseOperationFailed<EMAPI_NOT_FOUND>(kStoreClassName, "OpenMsgStore", kStoreNotFound,
                                          mapi::MAPI_E_NOT_FOUND);
  }
  return OpenMsgStore(id, access);
}

std::shared_ptr<IViDuroMessage> TViDuroSessionImpl::CreateMessage(const std::u16string& storeName,
                                                                  int folderType,
                                                                  const std::string& messageClass) {
  RequireActive("CreateMessage");
  // The name is trimmed first, so a blank or whitespace-only name means the default store; either
  // store is opened read-write.
  const std::u16string name = mime::TrimWide(storeName);
  const std::shared_ptr<TViDuroMsgStore> store =
      name.empty() ? GetDefaultMsgStore(acReadWrite) : OpenMsgStoreByName(name, acReadWrite);
  return store->OpenFolderByType(folderType, acReadWrite)->CreateMessage(messageClass);
}

TViDuroSession::TViDuroSession(platform::RegistryPaths registry, MapiLibrary& library)
    : m_registry(std::move(registry)), m_library(library) {
  // Registered so that a logoff elsewhere can find this component through All().
  Components().push_back(this);
}

TViDuroSession::~TViDuroSession() {
  try {
    Logoff();
  } catch (...) {
    // A destructor has nobody to report to.
  }
  // Removed from the list even when the logoff above raised.
  std::erase(Components(), this);
}

const std::vector<TViDuroSession*>& TViDuroSession::All() {
  return Components();
}

bool TViDuroSession::Active() const {
  return m_impl && m_impl->Active();
}

void TViDuroSession::SetActive(bool value) {
  if (value) {
    Logon();
  } else {
    Logoff();
  }
}

void TViDuroSession::Logon() {
  if (Active()) {
    return;
  }
  // A fresh implementation per logon: objects of an earlier one stay inactive for good.
  m_impl = std::make_shared<TViDuroSessionImpl>(*this, m_library);
  m_impl->Logon();
}

void TViDuroSession::Logoff() {
  if (m_impl) {
    // The implementation is kept after logoff; Active then reads false through it.
    m_impl->Logoff();
  }
}

std::shared_ptr<TViDuroMsgStore> TViDuroSession::GetDefaultMsgStore(TViDuroAccess access) {
  if (!m_impl) {
    // Before any logon there is no implementation, so the not-active error names the
    // implementation class, as its own RequireActive would.
    RaiseNotActive("GetDefaultMsgStore", kImplClassName);
  }
  return m_impl->GetDefaultMsgStore(access);
}

std::shared_ptr<IViDuroMessage> TViDuroSession::CreateMessage(const std::u16string& storeName,
                                                              int folderType,
                                                              const std::string& messageClass) {
  if (!m_impl) {
    RaiseNotActive("CreateMessage", kImplClassName);
  }
  return m_impl->CreateMessage(storeName, folderType, messageClass);
}

}  // namespace qlx::outlook
