/*
 * Turns MAPI and Simple MAPI result codes into thrown exceptions with readable messages. Three
 * tables map a code to an exception class name, a text and a raiser that throws the matching
 * EMAPI_ type. Find searches a table linearly and takes the first entry with the code.
 * RaiseMapiError and RaiseInitializeError build the message and throw through the entry's raiser,
 * and throw an EViDuroException for codes the table lacks. The lookup helpers read the general
 * table without throwing.
 */
#include "outlook/layer/errors.h"

#include <array>
#include <cstdio>

namespace qlx::outlook {

namespace {

using mapi::HRESULT;
using Raiser = void (*)(const std::string& message, std::int32_t code);

// This is the raiser used by most table entries. It throws the exception type named by the entry,
// with the message and the code.
template <typename E>
[[noreturn]] void Raise(const std::string& message, std::int32_t code) {
  throw E(message, code);
}

// Its code is 0 whatever the HRESULT was.
[[noreturn]] void RaiseOutOfMemory(const std::string& message, std::int32_t) {
  throw EMAPI_NOT_ENOUGH_MEMORY(message);
}

// One table row: the unsigned code, the exception class name as text, the text shown for the code,
// and the function that throws.
struct ErrorEntry {
  std::uint32_t code;
  std::string_view className;
  std::string_view text;
  Raiser raise;
};

// Each macro builds the class name "EMAPI_" plus NAME and uses Raise of that same type. The
// variants differ only in the text: QLX_SENTENCE uses a given sentence, QLX_NAMED uses "MAPI_E_"
// plus NAME, and QLX_WARNING uses "MAPI_W_" plus NAME.
#define QLX_SENTENCE(NAME, CODE, TEXT) \
  { CODE, "EMAPI_" #NAME, TEXT, &Raise<EMAPI_##NAME> }
#define QLX_NAMED(NAME, CODE) \
  { CODE, "EMAPI_" #NAME, "MAPI_E_" #NAME, &Raise<EMAPI_##NAME> }
#define QLX_WARNING(NAME, CODE) \
  { CODE, "EMAPI_" #NAME, "MAPI_W_" #NAME, &Raise<EMAPI_##NAME> }

// The general error's classes and texts by HRESULT.
const ErrorEntry kGeneralErrors[] = {
    QLX_SENTENCE(BAD_CHARWIDTH, 0x80040103,
                 "Either the MAPI_UNICODE flag was set and the implementation does not support "
                 "Unicode,\r\nor MAPI_UNICODE was not set and the implementation only supports "
                 "Unicode."),
    QLX_SENTENCE(UNKNOWN_FLAGS, 0x80040106, "The caller passed an invalid parameter or flag."),
    QLX_SENTENCE(INVALID_ENTRYID, 0x80040107, "The given EntryID is not a valid EntryID!"),
    QLX_SENTENCE(INVALID_OBJECT, 0x80040108, "MAPI_INVALID_OBJECT"),
    QLX_SENTENCE(NOT_ENOUGH_RESOURCES, 0x8004010E,
                 "Not enough system resources were available to complete the operation."),
    QLX_SENTENCE(NOT_FOUND, 0x8004010F, "The requested object does not exist."),
    QLX_SENTENCE(LOGON_FAILED, 0x80040111,
                 "The logon did not succeed, either because one or more of the logon-parameters "
                 "were invalid \r\nor because there were too many sessions open already."),
    QLX_SENTENCE(USER_CANCEL, 0x80040113,
                 "The user canceled the operation, typically by clicking the Cancel button in a "
                 "dialog box."),
    QLX_SENTENCE(UNKNOWN_CPID, 0x8004011E,
                 "The server is not configured to support the client''s code page."),
    QLX_SENTENCE(UNKNOWN_LCID, 0x8004011F,
                 "The server is not configured to support the client''s locale information."),
    QLX_SENTENCE(UNKNOWN_ENTRYID, 0x80040201, "The given EntryID could not be located."),
    QLX_SENTENCE(TIMEOUT, 0x80040401, "A TimeOut has occurred."),
    QLX_SENTENCE(NO_ACCESS, 0x80070005,
                 "The caller does not have sufficient access rights to perform the requested "
                 "operation."),
    {0x8007000E, "EMAPI_NOT_ENOUGH_MEMORY", "MAPI_E_NOT_ENOUGH_MEMORY", &RaiseOutOfMemory},
    QLX_SENTENCE(INVALID_PARAMETER, 0x80070057, "The caller passed an invalid parameter or flag."),
    QLX_SENTENCE(INVALID_PARAMETER, 0x81002746,
                 "The name specified for PR_PROFILE_UNRESOLVED_NAME is incorrect, invalid, or "
                 "otherwise not found."),
    QLX_NAMED(INTERFACE_NOT_SUPPORTED, 0x80004002),
    QLX_NAMED(CALL_FAILED, 0x80004005),
    QLX_NAMED(NO_SUPPORT, 0x80040102),
    QLX_NAMED(STRING_TOO_LONG, 0x80040105),
    QLX_NAMED(OBJECT_CHANGED, 0x80040109),
    QLX_NAMED(OBJECT_DELETED, 0x8004010A),
    QLX_NAMED(BUSY, 0x8004010B),
    QLX_NAMED(NOT_ENOUGH_DISK, 0x8004010D),
    QLX_NAMED(VERSION, 0x80040110),
    QLX_NAMED(SESSION_LIMIT, 0x80040112),
    QLX_NAMED(UNABLE_TO_ABORT, 0x80040114),
    QLX_NAMED(NETWORK_ERROR, 0x80040115),
    QLX_NAMED(DISK_ERROR, 0x80040116),
    QLX_NAMED(TOO_COMPLEX, 0x80040117),
    QLX_NAMED(BAD_COLUMN, 0x80040118),
    QLX_NAMED(EXTENDED_ERROR, 0x80040119),
    QLX_NAMED(COMPUTED, 0x8004011A),
    QLX_NAMED(CORRUPT_DATA, 0x8004011B),
    QLX_NAMED(UNCONFIGURED, 0x8004011C),
    QLX_NAMED(FAILONEPROVIDER, 0x8004011D),
    QLX_NAMED(PASSWORD_CHANGE_REQUIRED, 0x80040120),
    QLX_NAMED(PASSWORD_EXPIRED, 0x80040121),
    QLX_NAMED(INVALID_WORKSTATION_ACCOUNT, 0x80040122),
    QLX_NAMED(INVALID_ACCESS_TIME, 0x80040123),
    QLX_NAMED(ACCOUNT_DISABLED, 0x80040124),
    QLX_NAMED(END_OF_SESSION, 0x80040200),
    QLX_NAMED(MISSING_REQUIRED_COLUMN, 0x80040202),
    QLX_NAMED(BAD_VALUE, 0x80040301),
    QLX_NAMED(INVALID_TYPE, 0x80040302),
    QLX_NAMED(TYPE_NO_SUPPORT, 0x80040303),
    QLX_NAMED(UNEXPECTED_TYPE, 0x80040304),
    QLX_NAMED(TOO_BIG, 0x80040305),
    QLX_NAMED(DECLINE_COPY, 0x80040306),
    QLX_NAMED(UNEXPECTED_ID, 0x80040307),
    QLX_NAMED(UNABLE_TO_COMPLETE, 0x80040400),
    QLX_NAMED(TABLE_EMPTY, 0x80040402),
    QLX_NAMED(TABLE_TOO_BIG, 0x80040403),
    QLX_NAMED(INVALID_BOOKMARK, 0x80040405),
    QLX_NAMED(WAIT, 0x80040500),
    QLX_NAMED(CANCEL, 0x80040501),
    QLX_NAMED(NOT_ME, 0x80040502),
    QLX_NAMED(CORRUPT_STORE, 0x80040600),
    QLX_NAMED(NOT_IN_QUEUE, 0x80040601),
    QLX_NAMED(NO_SUPPRESS, 0x80040602),
    QLX_NAMED(COLLISION, 0x80040604),
    QLX_NAMED(NOT_INITIALIZED, 0x80040605),
    QLX_NAMED(NON_STANDARD, 0x80040606),
    QLX_NAMED(NO_RECIPIENTS, 0x80040607),
    QLX_NAMED(SUBMITTED, 0x80040608),
    QLX_NAMED(HAS_FOLDERS, 0x80040609),
    QLX_NAMED(HAS_MESSAGES, 0x8004060A),
    QLX_NAMED(FOLDER_CYCLE, 0x8004060B),
    QLX_NAMED(STORE_FULL, 0x8004060C),
    QLX_NAMED(AMBIGUOUS_RECIP, 0x80040700),
    QLX_WARNING(NO_SERVICE, 0x00040203),
    QLX_WARNING(ERRORS_RETURNED, 0x00040380),
    QLX_WARNING(POSITION_CHANGED, 0x00040481),
    QLX_WARNING(APPROX_COUNT, 0x00040482),
    QLX_WARNING(CANCEL_MESSAGE, 0x00040580),
    QLX_WARNING(PARTIAL_COMPLETION, 0x00040680),
};

// This prefix goes before every initialize text except the one for MAPI_E_CALL_FAILED.
constexpr std::string_view kInitializePrefix = "ZoZediRIRU failed!\r\n";

// MAPIInitialize's own texts; the first stands without the prefix.
const ErrorEntry kInitializeErrors[] = {
    QLX_SENTENCE(CALL_FAILED, 0x80004005,
                 "There is no MAPI Client Library (like MS Outlook) installed, or it is not the "
                 "default MAPI client!"),
    QLX_SENTENCE(UNKNOWN_FLAGS, 0x80040106, "The Caller passed an invalid parameter or flag."),
    QLX_SENTENCE(INVALID_PARAMETER, 0x80070057, "The Caller passed an invalid parameter or flag."),
    QLX_SENTENCE(INVALID_OBJECT, 0x80040108, "Check if system resources are exhausted."),
    QLX_SENTENCE(NOT_ENOUGH_RESOURCES, 0x8004010E,
                 "Not enough system resources were available to complete the operation."),
    QLX_SENTENCE(VERSION, 0x80040110,
                 "The version of OLE installed on the workstation is not compatible with this "
                 "version of MAPI."),
    QLX_SENTENCE(SESSION_LIMIT, 0x80040112,
                 "MAPI sets up context specific to the current process.\r\nFailures may occur on "
                 "Win16 if the number of processes exceeds a certain number, or on any system if "
                 "available memory is exhausted."),
    QLX_SENTENCE(TOO_COMPLEX, 0x80040117,
                 "(Windows NT only) The calling process is an NT service and registry keys "
                 "required by MAPI could not be initialized.\r\nAdditional information may be "
                 "available in the application event log."),
    QLX_SENTENCE(NOT_INITIALIZED, 0x80040605, "The profile provider has encountered an error."),
};

// Simple MAPI results by code, 1 to 26.
const ErrorEntry kSimpleErrors[] = {
    QLX_SENTENCE(USER_ABORT, 1, "The user cancelled the action."),
    QLX_SENTENCE(FAILURE, 2, "One or more errors occurred while executing this action."),
    QLX_SENTENCE(LOGON_FAILURE, 3, "Failed to logon."),
    QLX_SENTENCE(DISK_FULL, 4,
                 "The action failed, because there is not enough free space on the disk."),
    QLX_SENTENCE(INSUFFICIENT_MEMORY, 5,
                 "The action failed, because there is not enough memory to proceed."),
    QLX_SENTENCE(ACCESS_DENIED, 6, "The action failed, because access was denied."),
    QLX_SENTENCE(TOO_MANY_SESSIONS, 8,
                 "The action failed, because there are too many sessions open simultaneously."),
    QLX_SENTENCE(TOO_MANY_FILES, 9,
                 "The action failed, because there are too many files attached."),
    QLX_SENTENCE(TOO_MANY_RECIPIENTS, 10,
                 "The action failed, because there are too many recipients specified."),
    QLX_SENTENCE(ATTACHMENT_NOT_FOUND, 11,
                 "The action failed, because an attachment could not be found."),
    QLX_SENTENCE(ATTACHMENT_OPEN_FAILURE, 12,
                 "The action failed, because an attachment could not be opened."),
    QLX_SENTENCE(ATTACHMENT_WRITE_FAILURE, 13,
                 "The action failed, because an attachment could not be written."),
    QLX_SENTENCE(UNKNOWN_RECIPIENT, 14,
                 "The action failed, because a recipient did not appear in the address list."),
    QLX_SENTENCE(BAD_RECIPTYPE, 15,
                 "The action failed, because the type of a recipient was not MAPI_TO, MAPI_CC or "
                 "MAPI_BCC."),
    QLX_SENTENCE(NO_MESSAGES, 16, "The action failed, because no messages could be found."),
    QLX_SENTENCE(INVALID_MESSAGE, 17, "The action failed, because the message is invalid."),
    QLX_SENTENCE(TEXT_TOO_LARGE, 18,
                 "The action failed, because the text of the message was too large."),
    QLX_SENTENCE(INVALID_SESSION, 19, "The action failed, because the session is invalid."),
    QLX_SENTENCE(TYPE_NOT_SUPPORTED, 20,
                 "The action failed, because the type of an attachment is not supported."),
    QLX_SENTENCE(AMBIGUOUS_RECIPIENT, 21,
                 "The action failed, because a recipient matched more than one address book "
                 "entry."),
    QLX_SENTENCE(MESSAGE_IN_USE, 22, "The action failed, because the message is in use."),
    QLX_SENTENCE(NETWORK_FAILURE, 23, "The action failed, because of a network failure."),
    QLX_SENTENCE(INVALID_EDITFIELDS, 24,
                 "The action failed, because the value of the edit fields is invalid."),
    QLX_SENTENCE(INVALID_RECIPS, 25,
                 "The action failed, because one or more recipients are invalid."),
    QLX_SENTENCE(NOT_SUPPORTED, 26, "The action is not supported by Simple MAPI."),
};

#undef QLX_SENTENCE
#undef QLX_NAMED
#undef QLX_WARNING

// The search is linear and the first match wins, so a code listed twice would always resolve to
// its earlier row.
template <std::size_t N>
const ErrorEntry* Find(const ErrorEntry (&table)[N], std::uint32_t code) {
  for (const ErrorEntry& entry : table) {
    if (entry.code == code) {
      return &entry;
    }
  }
  return nullptr;
}

// The tables hold codes as unsigned values such as 0x80040103. The HRESULT is reinterpreted bit
// for bit so that failure codes compare equal.
std::uint32_t Bits(HRESULT result) {
  return static_cast<std::uint32_t>(result);
}

}  // namespace

// A success code returns without throwing. Any other code builds a message such as
// "TViDuroSessionImpl.GetMsgStoresTable has raised the following exception:" followed by a line
// with the table text, or "<unknown>", and the numeric result in parentheses.
void RaiseMapiError(std::string_view className, std::string_view operation, HRESULT result) {
  if (result == mapi::S_OK) {
    return;
  }
  std::string message;
  message.append(className).append(".").append(operation);
  message.append(" has raised the following exception:\r\n");
  message.append(MapiErrorText(result));
  message.append(" (").append(std::to_string(result)).append(")");
  // Every raiser in the tables throws, so the throw below is reached only for a code the general
  // table lacks.
  if (const ErrorEntry* entry = Find(kGeneralErrors, Bits(result))) {
    entry->raise(message, result);
  }
  throw EViDuroException(message, result);
}

void RaiseMapiError(std::string_view className, std::string_view operation, HRESULT result,
                    const std::string& reason) {
  // An empty reason, or success, falls back to the plain form, which returns for success and
  // otherwise throws.
  if (reason.empty() || result == mapi::S_OK) {
    RaiseMapiError(className, operation, result);
    return;
  }
  // The message reads "Class.Operation failed!", then the reason on its own line, then a bracketed
  // code name and numeric result.
  std::string message;
  message.append(className).append(".").append(operation).append(" failed!\r\n");
  message.append(reason);
  message.append("\r\n[").append(MapiCodeName(result)).append(" ");
  message.append(std::to_string(result)).append("]");
  if (const ErrorEntry* entry = Find(kGeneralErrors, Bits(result))) {
    entry->raise(message, result);
  }
  throw EViDuroException(message, result);
}

// This returns a constant-style name for a code and never throws.
std::string MapiCodeName(HRESULT result) {
  const ErrorEntry* entry = Find(kGeneralErrors, Bits(result));
  if (entry == nullptr) {
    // Sixteen bytes hold "0x", eight hex digits and the terminator. An unlisted code such as
    // 0x12345678 comes back as "0x12345678".
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", Bits(result));
    return hex;
  }
  // Entries built with QLX_NAMED or QLX_WARNING, and the out-of-memory entry, already carry their
  // constant name as their text.
  if (entry->text.starts_with("MAPI_")) {
    return std::string(entry->text);
  }
  // Sentence entries rebuild the name from the class name minus its six-character prefix. For
  // example, 0x80040107 with class "EMAPI_INVALID_ENTRYID" gives "MAPI_E_INVALID_ENTRYID".
  return "MAPI_E_" + std::string(entry->className.substr(6));  // "EMAPI_" off
}

void RaiseSimpleMapiError(mapi::ULONG result) {
  if (result == mapi::SUCCESS_SUCCESS) {
    return;
  }
  // The table is searched with the unsigned value, and the exception carries the same bits as a
  // signed number.
  const auto code = static_cast<std::int32_t>(result);
  // Simple MAPI messages are just the table sentence, with no class or operation in front.
  if (const ErrorEntry* entry = Find(kSimpleErrors, result)) {
    entry->raise(std::string(entry->text), code);
  }
  // Codes missing from the table, such as 7 or anything above 26, raise this generic message.
  throw EViDuroException("Unknown error", code);
}

// This always throws, whatever the operation. Callers use it where an Extended MAPI session is
// required.
void RaiseNotSupportedBySimpleMapi(std::string_view className, std::string_view operation) {
  std::string message;
  message.append(className).append(".").append(operation);
  message.append(" is not supported by Simple MAPI!");
  throw EMAPI_NOT_SUPPORTED(message, static_cast<std::int32_t>(mapi::MAPI_E_NOT_SUPPORTED));
}

void RaiseViDuroError(const std::string& message) {
  throw EViDuroException(message, mapi::E_FAIL);
}

// This is built as "The action X can not be performed when Y is not active!" and thrown with
// E_FAIL through RaiseViDuroError.
void RaiseNotActive(std::string_view operation, std::string_view className) {
  std::string message = "The action ";
  message.append(operation).append(" can not be performed when ").append(className);
  message.append(" is not active!");
  RaiseViDuroError(message);
}

// This checks the initialize table first, and uses the general table only for codes that table
// lacks.
void RaiseInitializeError(HRESULT result) {
  if (result == mapi::S_OK) {
    return;
  }
  if (const ErrorEntry* entry = Find(kInitializeErrors, Bits(result))) {
    std::string message;
    // The CALL_FAILED text explains the missing client by itself, so it is the one entry left
    // without the prefix.
    if (result != mapi::MAPI_E_CALL_FAILED) {
      message.append(kInitializePrefix);
    }
    message.append(entry->text);
    entry->raise(message, result);
  }
  // Codes the initialize table lacks are reported under the fixed session class name through the
  // general table. Success has already returned above.
  RaiseMapiError("TViDuroSession", "ZoZediRIRU", result);
}

std::string_view MapiErrorText(HRESULT result) {
  const ErrorEntry* entry = Find(kGeneralErrors, Bits(result));
  // The "<unknown>" text is what RaiseMapiError puts into messages for codes the table lacks.
  return entry != nullptr ? entry->text : "<unknown>";
}

std::string_view MapiErrorClassName(HRESULT result) {
  const ErrorEntry* entry = Find(kGeneralErrors, Bits(result));
  // An unlisted code gives an empty view, never a made-up class name.
  return entry != nullptr ? entry->className : std::string_view();
}

// Only the three exception types checked here report a code. Any other exception, including a
// plain std::exception, gives nullopt.
std::optional<std::int32_t> MapiErrorCode(const std::exception& error) {
  if (const auto* e = dynamic_cast<const EViDuroException*>(&error)) {
    return e->ErrorCode();
  }
  if (const auto* e = dynamic_cast<const EViDuroAbort*>(&error)) {
    return e->ErrorCode();
  }
  if (const auto* e = dynamic_cast<const EMAPI_NOT_ENOUGH_MEMORY*>(&error)) {
    return e->ErrorCode();
  }
  return std::nullopt;
}

}  // namespace qlx::outlook
