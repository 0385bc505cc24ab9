/*
 * HRESULT is a signed 32-bit integer, so a failure is any value with the top bit set; this names
 * the COM, Extended MAPI and Simple MAPI result codes the layer and providers return. Failure
 * codes are written in their usual unsigned hex and converted by detail::Code so they can sit in
 * constexpr HRESULTs, while success and warning codes are positive. The Simple MAPI codes at the
 * end are a separate ULONG space, and Failed reports false for every one of them because each is a
 * small positive number.
 */
#pragma once

// Result codes of the MAPI calls: COM's HRESULT, negative for failures.

#include <cstdint>

namespace qlx::outlook::mapi {

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;

// This tests only the sign, so S_FALSE and warnings such as MAPI_W_ERRORS_RETURNED count as
// success. E_FAIL, once converted to -2147467259, is negative and fails.
constexpr bool Failed(HRESULT result) {
  return result < 0;
}
// This is the exact complement of Failed. S_FALSE (1) succeeds here, so code that needs S_OK in
// particular must compare for equality rather than call this.
constexpr bool Succeeded(HRESULT result) {
  return result >= 0;
}

namespace detail {
// Reinterprets the bit pattern as a signed value: 0x80004005 (2147500037) becomes 2147500037 -
// 4294967296 = -2147467259. From C++20, converting an out-of-range value to a signed type is
// defined as this modular wrap; before that it is implementation-defined.
constexpr HRESULT Code(std::uint32_t bits) {
  return static_cast<HRESULT>(bits);
}
}  // namespace detail

// S_FALSE is positive, so Succeeded accepts it, while a comparison with S_OK does not.
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOINTERFACE = detail::Code(0x80004002);
inline constexpr HRESULT E_FAIL = detail::Code(0x80004005);
inline constexpr HRESULT E_ACCESSDENIED = detail::Code(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = detail::Code(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = detail::Code(0x80070057);

// These two share their values with E_NOINTERFACE and E_FAIL. Further down, MAPI_E_NO_ACCESS,
// MAPI_E_NOT_ENOUGH_MEMORY and MAPI_E_INVALID_PARAMETER share the values of E_ACCESSDENIED,
// E_OUTOFMEMORY and E_INVALIDARG. A switch cannot list both names of a pair as case labels, and a
// result matches either name.
inline constexpr HRESULT MAPI_E_INTERFACE_NOT_SUPPORTED = detail::Code(0x80004002);
inline constexpr HRESULT MAPI_E_CALL_FAILED = detail::Code(0x80004005);
inline constexpr HRESULT MAPI_E_NO_SUPPORT = detail::Code(0x80040102);
inline constexpr HRESULT MAPI_E_BAD_CHARWIDTH = detail::Code(0x80040103);
inline constexpr HRESULT MAPI_E_STRING_TOO_LONG = detail::Code(0x80040105);
inline constexpr HRESULT MAPI_E_UNKNOWN_FLAGS = detail::Code(0x80040106);
inline constexpr HRESULT MAPI_E_INVALID_ENTRYID = detail::Code(0x80040107);
inline constexpr HRESULT MAPI_E_INVALID_OBJECT = detail::Code(0x80040108);
inline constexpr HRESULT MAPI_E_OBJECT_CHANGED = detail::Code(0x80040109);
inline constexpr HRESULT MAPI_E_OBJECT_DELETED = detail::Code(0x8004010A);
inline constexpr HRESULT MAPI_E_BUSY = detail::Code(0x8004010B);
inline constexpr HRESULT MAPI_E_NOT_ENOUGH_DISK = detail::Code(0x8004010D);
inline constexpr HRESULT MAPI_E_NOT_ENOUGH_RESOURCES = detail::Code(0x8004010E);
inline constexpr HRESULT MAPI_E_NOT_FOUND = detail::Code(0x8004010F);
inline constexpr HRESULT MAPI_E_VERSION = detail::Code(0x80040110);
inline constexpr HRESULT MAPI_E_LOGON_FAILED = detail::Code(0x80040111);
inline constexpr HRESULT MAPI_E_SESSION_LIMIT = detail::Code(0x80040112);
inline constexpr HRESULT MAPI_E_USER_CANCEL = detail::Code(0x80040113);
inline constexpr HRESULT MAPI_E_UNABLE_TO_ABORT = detail::Code(0x80040114);
inline constexpr HRESULT MAPI_E_NETWORK_ERROR = detail::Code(0x80040115);
inline constexpr HRESULT MAPI_E_DISK_ERROR = detail::Code(0x80040116);
inline constexpr HRESULT MAPI_E_TOO_COMPLEX = detail::Code(0x80040117);
inline constexpr HRESULT MAPI_E_BAD_COLUMN = detail::Code(0x80040118);
inline constexpr HRESULT MAPI_E_EXTENDED_ERROR = detail::Code(0x80040119);
inline constexpr HRESULT MAPI_E_COMPUTED = detail::Code(0x8004011A);
inline constexpr HRESULT MAPI_E_CORRUPT_DATA = detail::Code(0x8004011B);
inline constexpr HRESULT MAPI_E_UNCONFIGURED = detail::Code(0x8004011C);
inline constexpr HRESULT MAPI_E_FAILONEPROVIDER = detail::Code(0x8004011D);
inline constexpr HRESULT MAPI_E_UNKNOWN_CPID = detail::Code(0x8004011E);
inline constexpr HRESULT MAPI_E_UNKNOWN_LCID = detail::Code(0x8004011F);
inline constexpr HRESULT MAPI_E_PASSWORD_CHANGE_REQUIRED = detail::Code(0x80040120);
inline constexpr HRESULT MAPI_E_PASSWORD_EXPIRED = detail::Code(0x80040121);
inline constexpr HRESULT MAPI_E_INVALID_WORKSTATION_ACCOUNT = detail::Code(0x80040122);
inline constexpr HRESULT MAPI_E_INVALID_ACCESS_TIME = detail::Code(0x80040123);
inline constexpr HRESULT MAPI_E_ACCOUNT_DISABLED = detail::Code(0x80040124);
inline constexpr HRESULT MAPI_E_END_OF_SESSION = detail::Code(0x80040200);
inline constexpr HRESULT MAPI_E_UNKNOWN_ENTRYID = detail::Code(0x80040201);
inline constexpr HRESULT MAPI_E_MISSING_REQUIRED_COLUMN = detail::Code(0x80040202);
inline constexpr HRESULT MAPI_E_BAD_VALUE = detail::Code(0x80040301);
inline constexpr HRESULT MAPI_E_INVALID_TYPE = detail::Code(0x80040302);
inline constexpr HRESULT MAPI_E_TYPE_NO_SUPPORT = detail::Code(0x80040303);
inline constexpr HRESULT MAPI_E_UNEXPECTED_TYPE = detail::Code(0x80040304);
inline constexpr HRESULT MAPI_E_TOO_BIG = detail::Code(0x80040305);
inline constexpr HRESULT MAPI_E_DECLINE_COPY = detail::Code(0x80040306);
inline constexpr HRESULT MAPI_E_UNEXPECTED_ID = detail::Code(0x80040307);
inline constexpr HRESULT MAPI_E_UNABLE_TO_COMPLETE = detail::Code(0x80040400);
inline constexpr HRESULT MAPI_E_TIMEOUT = detail::Code(0x80040401);
inline constexpr HRESULT MAPI_E_TABLE_EMPTY = detail::Code(0x80040402);
inline constexpr HRESULT MAPI_E_TABLE_TOO_BIG = detail::Code(0x80040403);
inline constexpr HRESULT MAPI_E_INVALID_BOOKMARK = detail::Code(0x80040405);
inline constexpr HRESULT MAPI_E_WAIT = detail::Code(0x80040500);
inline constexpr HRESULT MAPI_E_CANCEL = detail::Code(0x80040501);
inline constexpr HRESULT MAPI_E_NOT_ME = detail::Code(0x80040502);
inline constexpr HRESULT MAPI_E_CORRUPT_STORE = detail::Code(0x80040600);
inline constexpr HRESULT MAPI_E_NOT_IN_QUEUE = detail::Code(0x80040601);
inline constexpr HRESULT MAPI_E_NO_SUPPRESS = detail::Code(0x80040602);
inline constexpr HRESULT MAPI_E_COLLISION = detail::Code(0x80040604);
inline constexpr HRESULT MAPI_E_NOT_INITIALIZED = detail::Code(0x80040605);
inline constexpr HRESULT MAPI_E_NON_STANDARD = detail::Code(0x80040606);
inline constexpr HRESULT MAPI_E_NO_RECIPIENTS = detail::Code(0x80040607);
inline constexpr HRESULT MAPI_E_SUBMITTED = detail::Code(0x80040608);
inline constexpr HRESULT MAPI_E_HAS_FOLDERS = detail::Code(0x80040609);
inline constexpr HRESULT MAPI_E_HAS_MESSAGES = detail::Code(0x8004060A);
inline constexpr HRESULT MAPI_E_FOLDER_CYCLE = detail::Code(0x8004060B);
inline constexpr HRESULT MAPI_E_STORE_FULL = detail::Code(0x8004060C);
inline constexpr HRESULT MAPI_E_AMBIGUOUS_RECIP = detail::Code(0x80040700);
inline constexpr HRESULT MAPI_E_NO_ACCESS = detail::Code(0x80070005);
inline constexpr HRESULT MAPI_E_NOT_ENOUGH_MEMORY = detail::Code(0x8007000E);
inline constexpr HRESULT MAPI_E_INVALID_PARAMETER = detail::Code(0x80070057);

// Warnings have the top bit clear, so Succeeded holds for them. GetProps returns
// MAPI_W_ERRORS_RETURNED (0x00040380) when some values come back as PT_ERROR, so a caller that
// checks only for failure must still look at the type of each value.
inline constexpr HRESULT MAPI_W_NO_SERVICE = 0x00040203;
inline constexpr HRESULT MAPI_W_ERRORS_RETURNED = 0x00040380;
inline constexpr HRESULT MAPI_W_POSITION_CHANGED = 0x00040481;
inline constexpr HRESULT MAPI_W_APPROX_COUNT = 0x00040482;
inline constexpr HRESULT MAPI_W_CANCEL_MESSAGE = 0x00040580;
inline constexpr HRESULT MAPI_W_PARTIAL_COMPLETION = 0x00040680;

// Results of the Simple MAPI calls (MAPILogon, MAPILogoff): 0 is success.
inline constexpr ULONG SUCCESS_SUCCESS = 0;
// Simple MAPI results are small ULONGs, where any nonzero value is a failure. MAPI_E_FAILURE (2)
// and MAPI_E_NOT_SUPPORTED (26) are not HRESULTs despite the prefix, and MAPI_E_NOT_SUPPORTED is a
// different code from the HRESULT MAPI_E_NO_SUPPORT.
inline constexpr ULONG MAPI_USER_ABORT = 1;
inline constexpr ULONG MAPI_E_FAILURE = 2;
inline constexpr ULONG MAPI_E_LOGIN_FAILURE = 3;
inline constexpr ULONG MAPI_E_NOT_SUPPORTED = 26;

}  // namespace qlx::outlook::mapi
