#pragma once

// The session component: logon options, logon and logoff, and the default store. It forwards
// to TViDuroSessionImpl, which wraps the IMAPISession (or the Simple MAPI handle) and keeps
// every object it handed out, to release them at logoff.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "outlook/layer/logon_info.h"
#include "outlook/layer/mapi_object.h"
#include "outlook/mapi/entry_points.h"
#include "platform/registry.h"

namespace qlx::outlook {

class IViDuroMessage;
class LiveMessageSites;
class TViDuroFormMgr;
class TViDuroField;
class TViDuroMsgStore;
class TViDuroSession;

inline constexpr const char* kSimpleMapiStoreName = "Default Message Store";

class TViDuroSessionImpl : public std::enable_shared_from_this<TViDuroSessionImpl> {
 public:
  TViDuroSessionImpl(TViDuroSession& component, MapiLibrary& library);
  ~TViDuroSessionImpl();
  const char* ClassName() const { return "TViDuroSessionImpl"; }

  TViDuroSession& Component() const { return m_component; }
  MapiLibrary& Library() const { return m_library; }
  bool Active() const { return m_active; }
  // Logged on through Extended MAPI (not Simple MAPI).
  bool Extended() const;
  mapi::IMAPISession* MapiSession() const { return m_session.get(); }
  mapi::LHANDLE SimpleHandle() const { return m_simpleHandle; }
  // 0 under NtService, else the window handle of the application's active window.
  mapi::UiParam UiParam() const;
  // The logon options' UseUniCode.
  bool UseUnicode() const;

  void Logon();
  void Logoff();
  // Marks the session inactive without any MAPI call (another component logged it off).
  void Deactivate();

  std::shared_ptr<TViDuroMsgStore> GetDefaultMsgStore(TViDuroAccess access);
  // By PR_ENTRYID of a stores-table row.
  std::shared_ptr<TViDuroMsgStore> OpenMsgStore(const mapi::EntryId& entryId, TViDuroAccess access);
  // The first store whose PR_DISPLAY_NAME equals `name`; MAPI_E_NOT_FOUND error when none.
  std::shared_ptr<TViDuroMsgStore> OpenMsgStoreByName(const std::u16string& name,
                                                      TViDuroAccess access);
  std::shared_ptr<IViDuroMessage> CreateMessage(const std::u16string& storeName, int folderType,
                                                const std::string& messageClass);
  // IMAPIFormMgr through MAPIOpenFormMgr (form_manager.cpp).
  std::shared_ptr<TViDuroFormMgr> GetFormMgr();

  // Every wrapped object registers itself, so logoff can release it.
  void Track(const std::shared_ptr<TViDuroObject>& object);
  // A new wrapped object of this session, registered with it.
  template <typename T, typename... Args>
  std::shared_ptr<T> MakeTracked(Args&&... args) {
    auto object = std::make_shared<T>(shared_from_this(), std::forward<Args>(args)...);
    Track(object);
    return object;
  }

  // EViDuroException "The action O can not be performed when TViDuroSessionImpl is not
  // active!" unless logged on.
  void RequireActive(std::string_view operation) const;

 private:
  class AdviseSink;

  void LogonExtended(const std::string& profile, const std::string& password, mapi::ULONG flags);
  void LogonSimple(const std::string& profile, const std::string& password, mapi::ULONG flags);
  // Releases every object handed out, newest first.
  void ReleaseObjects();
  // The entry id of the first row of the stores table whose `column` matches; empty when
  // none does.
  mapi::EntryId FindStore(mapi::PropTag column,
                          const std::function<bool(const TViDuroField&)>& match);

  TViDuroSession& m_component;
  MapiLibrary& m_library;
  mapi::ComPtr<mapi::IMAPISession> m_session;
  mapi::ComPtr<mapi::IMAPIAdviseSink> m_sink;
  mapi::LHANDLE m_simpleHandle = 0;
  mapi::ULONG m_connection = 0;
  bool m_active = false;
  bool m_extended = false;
  std::vector<std::weak_ptr<TViDuroObject>> m_objects;
};

class TViDuroSession {
 public:
  // Reads the registry store at each logon; the default reads the user's and machine's files.
  explicit TViDuroSession(platform::RegistryPaths registry = platform::RegistryPaths::Default(),
                          MapiLibrary& library = MapiLibrary::Process());
  ~TViDuroSession();
  TViDuroSession(const TViDuroSession&) = delete;
  TViDuroSession& operator=(const TViDuroSession&) = delete;

  TViDuroLogonInfo& LogonInfo() { return m_logonInfo; }
  const TViDuroLogonInfo& LogonInfo() const { return m_logonInfo; }
  TViDuroLogoffInfo& LogoffInfo() { return m_logoffInfo; }
  bool UseOnlineStore() const { return m_useOnlineStore; }
  void SetUseOnlineStore(bool value) { m_useOnlineStore = value; }
  // What gives the UI parameter: the active window's handle (the main window sets it).
  void SetActiveWindowHandle(std::function<mapi::UiParam()> handle) {
    m_activeWindow = std::move(handle);
  }
  mapi::UiParam ActiveWindowHandle() const { return m_activeWindow ? m_activeWindow() : 0; }
  const platform::RegistryPaths& RegistryFiles() const { return m_registry; }
  // Where the message sites of this component's windows list themselves; none by default.
  void SetLiveSites(std::shared_ptr<LiveMessageSites> sites) { m_liveSites = std::move(sites); }
  const std::shared_ptr<LiveMessageSites>& LiveSites() const { return m_liveSites; }

  bool Active() const;
  // False is the same as Logoff.
  void SetActive(bool value);
  void Logon();
  void Logoff();

  std::shared_ptr<TViDuroMsgStore> GetDefaultMsgStore(TViDuroAccess access);
  std::shared_ptr<IViDuroMessage> CreateMessage(const std::u16string& storeName, int folderType,
                                                const std::string& messageClass);
  std::shared_ptr<TViDuroFormMgr> GetFormMgr();

  // The implementation of the current logon; null before the first.
  const std::shared_ptr<TViDuroSessionImpl>& Impl() const { return m_impl; }

  // Every component of the process, for the shared logoff.
  static const std::vector<TViDuroSession*>& All();

 private:
  platform::RegistryPaths m_registry;
  MapiLibrary& m_library;
  TViDuroLogonInfo m_logonInfo;
  TViDuroLogoffInfo m_logoffInfo;
  bool m_useOnlineStore = false;
  std::function<mapi::UiParam()> m_activeWindow;
  std::shared_ptr<TViDuroSessionImpl> m_impl;
  std::shared_ptr<LiveMessageSites> m_liveSites;
};

}  // namespace qlx::outlook
