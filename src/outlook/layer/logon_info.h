#pragma once

// The session component's logon and logoff options and the MAPI flags they turn into.

#include <string>

#include "outlook/layer/mapi_library.h"
#include "outlook/mapi/hresult.h"

namespace qlx::outlook {

// Starts with the values the main window's session carries.
class TViDuroLogonInfo {
 public:
  bool UseExtendedMapi() const { return m_useExtendedMapi; }
  bool Shared() const { return m_shared; }
  bool ProfileRequired() const { return m_profileRequired; }
  bool ForceDownload() const { return m_forceDownload; }
  bool ShowLogonDialog() const { return m_showLogonDialog; }
  bool NewSession() const { return m_newSession; }
  bool NoMail() const { return m_noMail; }
  bool NtService() const { return m_ntService; }
  bool ShowPasswordDialog() const { return m_showPasswordDialog; }
  bool ShowServiceDialog() const { return m_showServiceDialog; }
  bool ShortTimeOut() const { return m_shortTimeOut; }
  bool UseUniCode() const { return m_useUniCode; }
  bool MultiThreadedNotifications() const { return m_multiThreadedNotifications; }
  const std::string& ProfileName() const { return m_profileName; }
  const std::string& Password() const { return m_password; }

  void SetUseExtendedMapi(bool value) { m_useExtendedMapi = value; }
  void SetShared(bool value) { m_shared = value; }
  void SetProfileRequired(bool value) { m_profileRequired = value; }
  void SetForceDownload(bool value) { m_forceDownload = value; }
  // True also clears ShowPasswordDialog: the two dialogs exclude each other.
  void SetShowLogonDialog(bool value);
  void SetNewSession(bool value) { m_newSession = value; }
  void SetNoMail(bool value) { m_noMail = value; }
  // True also turns every dialog and Shared off and NoMail on: a service has no user.
  void SetNtService(bool value);
  // True also clears ShowLogonDialog.
  void SetShowPasswordDialog(bool value);
  void SetShowServiceDialog(bool value) { m_showServiceDialog = value; }
  void SetShortTimeOut(bool value) { m_shortTimeOut = value; }
  void SetUseUniCode(bool value) { m_useUniCode = value; }
  void SetMultiThreadedNotifications(bool value) { m_multiThreadedNotifications = value; }
  void SetProfileName(std::string value) { m_profileName = std::move(value); }
  void SetPassword(std::string value) { m_password = std::move(value); }

  // The flags of MAPILogonEx or MAPILogon.
  mapi::ULONG LogonFlags() const;
  // What loading MAPI needs of these options.
  MapiInitOptions InitOptions() const;
  // Profile name and password as passed to the logon: blanks and control characters trimmed.
  std::string LogonProfileName() const;
  std::string LogonPassword() const;

 private:
  bool m_useExtendedMapi = true;
  bool m_shared = false;
  bool m_profileRequired = false;
  bool m_forceDownload = false;
  bool m_showLogonDialog = true;
  bool m_newSession = true;
  bool m_noMail = false;
  bool m_ntService = false;
  bool m_showPasswordDialog = false;
  bool m_showServiceDialog = false;
  bool m_shortTimeOut = true;
  bool m_useUniCode = false;
  bool m_multiThreadedNotifications = false;
  std::string m_profileName;
  std::string m_password;
};

class TViDuroLogoffInfo {
 public:
  bool Shared() const { return m_shared; }
  bool ShowLogoffDialog() const { return m_showLogoffDialog; }
  void SetShared(bool value) { m_shared = value; }
  void SetShowLogoffDialog(bool value) { m_showLogoffDialog = value; }

  // The flags of IMAPISession::Logoff.
  mapi::ULONG LogoffFlags() const;

 private:
  bool m_shared = false;
  bool m_showLogoffDialog = false;
};

}  // namespace qlx::outlook
