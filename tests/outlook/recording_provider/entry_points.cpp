// The exported MAPI entry points of the recording provider. Built twice: the partial build
// exports only MAPIInitialize and MAPIUninitialize, for tests of missing entry points.

#include "outlook/mapi/entry_points.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "recorder.h"
#include "recording_session.h"

namespace {

using qlx::outlook::testing::Recorder;
namespace mapi = qlx::outlook::mapi;

Recorder& TheRecorder() {
  static Recorder recorder;
  return recorder;
}

std::string Hex(mapi::ULONG value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

mapi::HRESULT Answer(const std::string& name, const std::string& arguments) {
  TheRecorder().calls.push_back(name + "(" + arguments + ")");
  return TheRecorder().ResultOf(name);
}

[[maybe_unused]] std::string Text(const char* text) {
  return text == nullptr ? "null" : "'" + std::string(text) + "'";
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) Recorder* RecordingProviderRecorder() {
  return &TheRecorder();
}

__attribute__((visibility("default"))) mapi::HRESULT MAPIInitialize(mapi::MAPIINIT_0* init) {
  return Answer("MAPIInitialize",
                init == nullptr ? "null" : Hex(init->ulVersion) + "," + Hex(init->ulFlags));
}

__attribute__((visibility("default"))) void MAPIUninitialize() {
  Answer("MAPIUninitialize", "");
}

#ifndef QLX_PARTIAL_PROVIDER

__attribute__((visibility("default"))) mapi::HRESULT MAPILogonEx(mapi::UiParam uiParam,
                                                                 const char* profileName,
                                                                 const char* password,
                                                                 mapi::ULONG flags,
                                                                 mapi::IMAPISession** session) {
  const mapi::HRESULT result =
      Answer("MAPILogonEx", std::to_string(uiParam) + "," + Text(profileName) + "," +
                                Text(password) + "," + Hex(flags));
  *session =
      mapi::Failed(result) ? nullptr : new qlx::outlook::testing::RecordingSession(TheRecorder());
  return result;
}

__attribute__((visibility("default"))) mapi::HRESULT MAPIAllocateBuffer(mapi::ULONG size,
                                                                        void** buffer) {
  *buffer = std::malloc(size == 0 ? 1 : size);
  return *buffer == nullptr ? mapi::MAPI_E_NOT_ENOUGH_MEMORY : mapi::S_OK;
}

__attribute__((visibility("default"))) mapi::ULONG MAPIFreeBuffer(void* buffer) {
  std::free(buffer);
  return 0;
}

__attribute__((visibility("default"))) mapi::HRESULT MAPIOpenFormMgr(
    mapi::IMAPISession*, mapi::IMAPIFormMgr** formManager) {
  *formManager = nullptr;
  return Answer("MAPIOpenFormMgr", "");
}

__attribute__((visibility("default"))) mapi::HRESULT WrapCompressedRTFStream(
    mapi::IStream*, mapi::ULONG flags, mapi::IStream** uncompressed) {
  *uncompressed = nullptr;
  return Answer("WrapCompressedRTFStream", Hex(flags));
}

__attribute__((visibility("default"))) mapi::HRESULT RTFSync(mapi::IMessage*, mapi::ULONG flags,
                                                             std::int32_t* messageUpdated) {
  *messageUpdated = 0;
  return Answer("RTFSync", Hex(flags));
}

__attribute__((visibility("default"))) mapi::ULONG MAPILogon(
    mapi::UiParam uiParam, const char* profileName, const char* password, mapi::ULONG flags,
    mapi::ULONG reserved, mapi::LHANDLE* session) {
  *session = 1;
  return static_cast<mapi::ULONG>(
      Answer("MAPILogon", std::to_string(uiParam) + "," + Text(profileName) + "," + Text(password) +
                              "," + Hex(flags) + "," + std::to_string(reserved)));
}

__attribute__((visibility("default"))) mapi::ULONG MAPILogoff(mapi::LHANDLE session,
                                                              mapi::UiParam uiParam,
                                                              mapi::ULONG flags,
                                                              mapi::ULONG reserved) {
  return static_cast<mapi::ULONG>(
      Answer("MAPILogoff", std::to_string(session) + "," + std::to_string(uiParam) + "," +
                               Hex(flags) + "," + std::to_string(reserved)));
}

#endif

}  // extern "C"
