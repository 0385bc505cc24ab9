/*
 * Holds the options of a MAPI logon and turns them into the flags passed to the logon and
 * initialization calls. The setters keep conflicting options apart: the logon dialog and the
 * password dialog exclude each other, and NT service mode switches off sharing and every dialog.
 * LogonFlags turns each option into its flag, most of them only under Extended MAPI and the dialog
 * flags only when not running as a service. Profile name and password are trimmed when read for
 * logon, and TViDuroLogoffInfo builds the logoff flags.
 */
#include "outlook/layer/logon_info.h"

#include <string_view>

#include "outlook/mapi/flags.h"

namespace qlx::outlook {

namespace {

// Like the platform's Trim: every character up to the blank goes at both ends.
std::string Trimmed(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  // Every character up to the space, control characters included, counts as blank; the unsigned
  // cast keeps bytes from 0x80 upward.
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') {
    ++begin;
  }
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') {
    --end;
  }
  return std::string(text.substr(begin, end - begin));
}

}  // namespace

// Turning one dialog on turns the other off; turning it off leaves the other as it was.
void TViDuroLogonInfo::SetShowLogonDialog(bool value) {
  m_showLogonDialog = value;
  if (value) {
    m_showPasswordDialog = false;
  }
}

// Switching service mode off does not restore the options it cleared.
void TViDuroLogonInfo::SetNtService(bool value) {
  m_ntService = value;
  if (value) {
    m_shared = false;
    m_showLogonDialog = false;
    m_showPasswordDialog = false;
    m_showServiceDialog = false;
    m_noMail = true;
  }
}

void TViDuroLogonInfo::SetShowPasswordDialog(bool value) {
  m_showPasswordDialog = value;
  if (value) {
    m_showLogonDialog = false;
  }
}

// Extended, no profile required, shared and not a service gives MAPI_EXTENDED | MAPI_USE_DEFAULT |
// MAPI_ALLOW_OTHERS.
mapi::ULONG TViDuroLogonInfo::LogonFlags() const {
  const bool extended = m_useExtendedMapi;
  const bool interactive = !m_ntService;
  mapi::ULONG flags = 0;
  if (extended) {
    flags |= mapi::MAPI_EXTENDED;
    flags |= m_profileRequired ? mapi::MAPI_EXPLICIT_PROFILE : mapi::MAPI_USE_DEFAULT;
  }
  if (m_shared && extended && interactive) {
    flags |= mapi::MAPI_ALLOW_OTHERS;
  }
  if (m_forceDownload) {
    flags |= mapi::MAPI_FORCE_DOWNLOAD;
  }
  // Unlike the password and service dialogs, the logon dialog is requested under Simple MAPI too.
  if (m_showLogonDialog && interactive) {
    flags |= mapi::MAPI_LOGON_UI;
  }
  if (m_newSession) {
    flags |= mapi::MAPI_NEW_SESSION;
  }
  if (m_noMail && extended) {
    flags |= mapi::MAPI_NO_MAIL;
  }
  if (m_ntService && extended) {
    flags |= mapi::MAPI_NT_SERVICE;
  }
  if (m_showPasswordDialog && extended && interactive) {
    flags |= mapi::MAPI_PASSWORD_UI;
  }
  if (m_showServiceDialog && extended && interactive) {
    flags |= mapi::MAPI_SERVICE_UI_ALWAYS;
  }
  if (m_shortTimeOut && extended) {
    flags |= mapi::MAPI_TIMEOUT_SHORT;
  }
  return flags;
}

MapiInitOptions TViDuroLogonInfo::InitOptions() const {
  MapiInitOptions options;
  options.useExtendedMapi = m_useExtendedMapi;
  options.multiThreadedNotifications = m_multiThreadedNotifications;
  options.ntService = m_ntService;
  return options;
}

std::string TViDuroLogonInfo::LogonProfileName() const {
  // Surrounding blanks are dropped, so "  Work \t" logs on to the profile "Work".
  return Trimmed(m_profileName);
}

std::string TViDuroLogonInfo::LogonPassword() const {
  return Trimmed(m_password);
}

// Each logoff option maps to one flag, with no conditions between them.
mapi::ULONG TViDuroLogoffInfo::LogoffFlags() const {
  mapi::ULONG flags = 0;
  if (m_shared) {
    flags |= mapi::MAPI_LOGOFF_SHARED;
  }
  if (m_showLogoffDialog) {
    flags |= mapi::MAPI_LOGOFF_UI;
  }
  return flags;
}

}  // namespace qlx::outlook
