#pragma once

// The functions a MAPI provider library exports, by name, with C linkage.

#include <cstdint>

#include "outlook/mapi/forms.h"

namespace qlx::outlook::mapi {

struct MAPIINIT_0 {
  ULONG ulVersion = 0;
  ULONG ulFlags = 0;
};

using LHANDLE = std::uintptr_t;

extern "C" {
using MAPIInitializeFn = HRESULT(MAPIINIT_0* init);
using MAPIUninitializeFn = void();
using MAPILogonExFn = HRESULT(UiParam uiParam, const char* profileName, const char* password,
                              ULONG flags, IMAPISession** session);
using MAPIAllocateBufferFn = HRESULT(ULONG size, void** buffer);
using MAPIFreeBufferFn = ULONG(void* buffer);
using MAPIOpenFormMgrFn = HRESULT(IMAPISession* session, IMAPIFormMgr** formManager);
using WrapCompressedRTFStreamFn = HRESULT(IStream* compressed, ULONG flags, IStream** uncompressed);
using RTFSyncFn = HRESULT(IMessage* message, ULONG flags, std::int32_t* messageUpdated);
// Simple MAPI: results are the small codes of Simple MAPI, not HRESULTs.
using MAPILogonFn = ULONG(UiParam uiParam, const char* profileName, const char* password,
                          ULONG flags, ULONG reserved, LHANDLE* session);
using MAPILogoffFn = ULONG(LHANDLE session, UiParam uiParam, ULONG flags, ULONG reserved);
}

// The provider's file name, found beside Outlook's registered library or through the linker.
inline constexpr const char* kProviderFileName = "libmapi32.so";

}  // namespace qlx::outlook::mapi
