// The exported entry points of libmapi32.so, by their plain names with C linkage.

#include "outlook/mapi/entry_points.h"

#include <atomic>
#include <cstdlib>

#include "outlook/mapi/flags.h"
#include "providers/maildir/form.h"
#include "providers/maildir/rtf_body.h"
#include "providers/maildir/session.h"
#include "providers/maildir/simple_mapi.h"

namespace {

namespace mapi = qlx::outlook::mapi;
namespace maildir = qlx::providers::maildir;

// MAPIInitialize calls not yet matched by MAPIUninitialize.
std::atomic<int> g_initialized{0};

}  // namespace

// Exports each function under its unmangled name and keeps it visible even when the library hides
// symbols by default.
#define QLX_EXPORT extern "C" __attribute__((visibility("default")))

// A null init is accepted, and the version is checked only when one is given. Calls nest, and each
// one raises the count that MAPILogonEx requires to be above zero.
QLX_EXPORT mapi::HRESULT MAPIInitialize(mapi::MAPIINIT_0* init) {
  if (init != nullptr && init->ulVersion != mapi::MAPI_INIT_VERSION) {
    return mapi::MAPI_E_VERSION;
  }
  ++g_initialized;
  return mapi::S_OK;
}

// The compare-exchange retries with the freshly read value whenever another thread changed the
// count in between. The count never drops below zero, so an unmatched call does nothing.
QLX_EXPORT void MAPIUninitialize() {
  int current = g_initialized.load();
  while (current > 0 && !g_initialized.compare_exchange_weak(current, current - 1)) {
  }
}

// The out pointer is cleared before any other check, so the caller gets null on every failure. The
// profile, password and flags are ignored. Any exception thrown while building the session from
// the user's configuration becomes MAPI_E_LOGON_FAILED.
QLX_EXPORT mapi::HRESULT MAPILogonEx(mapi::UiParam, const char*, const char*, mapi::ULONG,
                                     mapi::IMAPISession** session) {
  if (session == nullptr) {
    return mapi::MAPI_E_INVALID_PARAMETER;
  }
  *session = nullptr;
  if (g_initialized.load() <= 0) {
    return mapi::MAPI_E_NOT_INITIALIZED;
  }
  try {
    const auto created = maildir::MaildirSession::FromUserConfiguration();
    return maildir::Hand(created, session);
  } catch (const std::exception&) {
    return mapi::MAPI_E_LOGON_FAILED;
  }
}

QLX_EXPORT mapi::HRESULT MAPIAllocateBuffer(mapi::ULONG size, void** buffer) {
  if (buffer == nullptr) {
    return mapi::MAPI_E_INVALID_PARAMETER;
  }
  *buffer = std::malloc(size == 0 ? 1 : size);
  return *buffer == nullptr ? mapi::MAPI_E_NOT_ENOUGH_MEMORY : mapi::S_OK;
}

QLX_EXPORT mapi::ULONG MAPIFreeBuffer(void* buffer) {
  std::free(buffer);
  return 0;
}

// The session is only checked for null. Every call returns a new form manager.
QLX_EXPORT mapi::HRESULT MAPIOpenFormMgr(mapi::IMAPISession* session,
                                         mapi::IMAPIFormMgr** formManager) {
  if (session == nullptr || formManager == nullptr) {
    return mapi::MAPI_E_INVALID_PARAMETER;
  }
  *formManager = new maildir::MaildirFormManager();
  return mapi::S_OK;
}

QLX_EXPORT mapi::HRESULT WrapCompressedRTFStream(mapi::IStream* compressed, mapi::ULONG flags,
                                                 mapi::IStream** uncompressed) {
  return maildir::WrapCompressedRtfStream(compressed, flags, uncompressed);
}

QLX_EXPORT mapi::HRESULT RTFSync(mapi::IMessage* message, mapi::ULONG flags,
                                 std::int32_t* messageUpdated) {
  return maildir::SyncRtf(message, flags, messageUpdated);
}

// Succeeds whenever the handle pointer is non-null. The profile, password and flags are ignored.
QLX_EXPORT mapi::ULONG MAPILogon(mapi::UiParam, const char*, const char*, mapi::ULONG, mapi::ULONG,
                                 mapi::LHANDLE* session) {
  if (session == nullptr) {
    return mapi::MAPI_E_FAILURE;
  }
  *session = maildir::OpenSimpleSession();
  return mapi::SUCCESS_SUCCESS;
}

// A handle that CloseSimpleSession does not accept yields MAPI_E_INVALID_SESSION.
QLX_EXPORT mapi::ULONG MAPILogoff(mapi::LHANDLE session, mapi::UiParam, mapi::ULONG, mapi::ULONG) {
  return maildir::CloseSimpleSession(session) ? mapi::SUCCESS_SUCCESS
                                              : mapi::MAPI_E_INVALID_SESSION;
}
