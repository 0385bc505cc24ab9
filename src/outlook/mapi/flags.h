#pragma once

// Flag and constant values of the MAPI calls the layer makes.

#include "outlook/mapi/hresult.h"

namespace qlx::outlook::mapi {

// MAPIInitialize.
inline constexpr ULONG MAPI_INIT_VERSION = 0;
inline constexpr ULONG MAPI_MULTITHREAD_NOTIFICATIONS = 0x1;

// MAPILogonEx / MAPILogon.
inline constexpr ULONG MAPI_LOGON_UI = 0x1;
inline constexpr ULONG MAPI_NEW_SESSION = 0x2;
inline constexpr ULONG MAPI_ALLOW_OTHERS = 0x8;
inline constexpr ULONG MAPI_EXPLICIT_PROFILE = 0x10;
inline constexpr ULONG MAPI_EXTENDED = 0x20;
inline constexpr ULONG MAPI_USE_DEFAULT = 0x40;
inline constexpr ULONG MAPI_FORCE_DOWNLOAD = 0x1000;
inline constexpr ULONG MAPI_SERVICE_UI_ALWAYS = 0x2000;
inline constexpr ULONG MAPI_NO_MAIL = 0x8000;
inline constexpr ULONG MAPI_NT_SERVICE = 0x10000;
inline constexpr ULONG MAPI_PASSWORD_UI = 0x20000;
inline constexpr ULONG MAPI_TIMEOUT_SHORT = 0x100000;
inline constexpr ULONG MAPI_UNICODE = 0x80000000;

// IMAPISession::Logoff.
inline constexpr ULONG MAPI_LOGOFF_SHARED = 0x1;
inline constexpr ULONG MAPI_LOGOFF_UI = 0x2;

// Opening stores and entries.
inline constexpr ULONG MDB_NO_DIALOG = 0x1;
inline constexpr ULONG MDB_WRITE = 0x4;
inline constexpr ULONG MDB_NO_MAIL = 0x80;
inline constexpr ULONG MDB_ONLINE = 0x100;
inline constexpr ULONG MAPI_MODIFY = 0x1;
inline constexpr ULONG MAPI_CREATE = 0x2;
inline constexpr ULONG MAPI_BEST_ACCESS = 0x10;
inline constexpr ULONG MAPI_DIALOG = 0x8;

// Object types returned by OpenEntry.
inline constexpr ULONG MAPI_STORE = 1;
inline constexpr ULONG MAPI_FOLDER = 3;
inline constexpr ULONG MAPI_MESSAGE = 5;
inline constexpr ULONG MAPI_ATTACH = 7;

// IMAPIProp::SaveChanges.
inline constexpr ULONG KEEP_OPEN_READONLY = 0x1;
inline constexpr ULONG KEEP_OPEN_READWRITE = 0x2;
inline constexpr ULONG FORCE_SAVE = 0x4;
inline constexpr ULONG MAPI_DEFERRED_ERRORS = 0x8;

// IStream::Commit.
inline constexpr ULONG STGC_DEFAULT = 0;
inline constexpr ULONG STGC_OVERWRITE = 1;

// Notifications.
inline constexpr ULONG fnevExtended = 0x80000000;

// Store capabilities in PR_STORE_SUPPORT_MASK.
inline constexpr ULONG STORE_RTF_OK = 0x800;
inline constexpr ULONG STORE_UNCOMPRESSED_RTF = 0x8000;
inline constexpr ULONG STORE_UNICODE_OK = 0x40000;

// RTFSync.
inline constexpr ULONG RTF_SYNC_RTF_CHANGED = 0x1;
inline constexpr ULONG RTF_SYNC_BODY_CHANGED = 0x2;

// Attachments and recipients.
inline constexpr ULONG ATTACH_BY_VALUE = 1;
inline constexpr ULONG MAPI_TO = 1;
inline constexpr ULONG MAPI_CC = 2;

// IMAPIFolder::CopyMessages.
inline constexpr ULONG MESSAGE_MOVE = 0x1;

// Content restrictions.
inline constexpr ULONG FL_FULLSTRING = 0x0;
inline constexpr ULONG FL_IGNORECASE = 0x10000;

// Forms and their view context.
inline constexpr ULONG EXCHIVERB_OPEN = 0;
inline constexpr ULONG VCSTATUS_MODAL = 0x4;
inline constexpr ULONG VCSTATUS_INTERACTIVE = 0x8;
inline constexpr ULONG VCSTATUS_SAVE = 0x10000;
inline constexpr ULONG VCSTATUS_SUBMIT = 0x80000;
inline constexpr ULONG VCSTATUS_DELETE = 0x20000;
inline constexpr ULONG VCSTATUS_COPY = 0x40000;
inline constexpr ULONG VCSTATUS_MOVE = 0x200000;
inline constexpr ULONG VCSTATUS_NEW_MESSAGE = 0x400000;

// Used by the Maildir provider.
// PR_MESSAGE_FLAGS.
inline constexpr ULONG MSGFLAG_READ = 0x1;
inline constexpr ULONG MSGFLAG_UNSENT = 0x8;
inline constexpr ULONG MSGFLAG_HASATTACH = 0x10;
// PR_STORE_SUPPORT_MASK bits beside the three above.
inline constexpr ULONG STORE_ENTRYID_UNIQUE = 0x1;
inline constexpr ULONG STORE_READONLY = 0x2;
inline constexpr ULONG STORE_MODIFY_OK = 0x8;
inline constexpr ULONG STORE_CREATE_OK = 0x10;
inline constexpr ULONG STORE_ATTACH_OK = 0x20;
inline constexpr ULONG STORE_RESTRICTION_OK = 0x1000;
inline constexpr ULONG STORE_HTML_OK = 0x10000;
inline constexpr ULONG STORE_ANSI_OK = 0x20000;
// IMessage::ModifyRecipients.
inline constexpr ULONG MODRECIP_ADD = 0x2;
inline constexpr ULONG MODRECIP_MODIFY = 0x4;
inline constexpr ULONG MODRECIP_REMOVE = 0x8;
// Content restrictions: how much of the string must match.
inline constexpr ULONG FL_SUBSTRING = 0x1;
inline constexpr ULONG FL_PREFIX = 0x2;
// One-off entry ids.
inline constexpr ULONG MAPI_ONE_OFF_NO_RICH_INFO = 0x0001;
inline constexpr ULONG MAPI_ONE_OFF_UNICODE = 0x8000;
// Simple MAPI: a session handle that is not one.
inline constexpr ULONG MAPI_E_INVALID_SESSION = 19;

}  // namespace qlx::outlook::mapi
