// The exported MAPI entry points of the recording provider. Built twice: the partial build
// exports only MAPIInitialize and MAPIUninitialize, for tests of missing entry points.

#include "outlook/mapi/entry_points.h"

#include <cstdlib>
#include <string>

#include "call_text.h"
#include "form.h"
#include "message.h"
#include "recorder.h"
#include "session.h"
#include "stream.h"

namespace {

using qlx::outlook::testing::Recorder;
namespace mapi = qlx::outlook::mapi;
namespace testing = qlx::outlook::testing;
namespace text = qlx::outlook::testing::text;

// One recorder per loaded module, built on first use; every entry point and every object made here
// shares it, and a test reaches it through RecordingProviderRecorder.
Recorder& TheRecorder() {
  static Recorder recorder;
  return recorder;
}

// Records "name(arguments)" and gives the injected result, if any.
std::optional<mapi::HRESULT> Record(const std::string& name, const std::string& arguments) {
  // Logged before any injected result is looked up, so a call answered with an injected failure
  // still shows in calls.
  TheRecorder().calls.push_back(name + "(" + arguments + ")");
  // The injected result is looked up under the bare name, without the arguments.
  return TheRecorder().TakeResult(name);
}

// Only MAPILogonEx and MAPILogon use this, and the partial build leaves both out, hence
// maybe_unused.
[[maybe_unused]] std::string Text(const char* value) {
  return value == nullptr ? "null" : text::Quoted(value);
}

}  // namespace

extern "C" {

// C linkage and default visibility let a test that loads this library look the function up by name
// and script or read the same recorder the entry points use.
__attribute__((visibility("default"))) Recorder* RecordingProviderRecorder() {
  return &TheRecorder();
}

__attribute__((visibility("default"))) mapi::HRESULT MAPIInitialize(mapi::MAPIINIT_0* init) {
  // Logs version and flags, or "null" for no init structure; answers S_OK unless a result was
  // injected.
  return Record("MAPIInitialize", init == nullptr ? "null"
                                                  : text::Join({text::Hex(init->ulVersion),
                                                                text::Hex(init->ulFlags)}))
      .value_or(mapi::S_OK);
}

__attribute__((visibility("default"))) void MAPIUninitialize() {
  // The call is logged, but with no return value an injected result is not used.
  Record("MAPIUninitialize", "");
}

#ifndef QLX_PARTIAL_PROVIDER

__attribute__((visibility("default"))) mapi::HRESULT MAPILogonEx(mapi::UiParam uiParam,
                                                                 const char* profileName,
                                                                 const char* password,
                                                                 mapi::ULONG flags,
                                                                 mapi::IMAPISession** session) {
  *session = nullptr;
  // The out pointer is cleared first so that every failing path leaves it null.
  const auto injected = Record(
      "MAPILogonEx",
      text::Join({std::to_string(uiParam), Text(profileName), Text(password), text::Hex(flags)}));
  // An injected failure returns before any session exists; an injected success code is returned
  // along with the new session.
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  *session = new testing::Session(TheRecorder());
  return injected.value_or(mapi::S_OK);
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
    mapi::IMAPISession* session, mapi::IMAPIFormMgr** formManager) {
  *formManager = nullptr;
  const auto injected = Record("MAPIOpenFormMgr", testing::DescribeObject(session));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  *formManager = new testing::FormManager(TheRecorder());
  return injected.value_or(mapi::S_OK);
}

// The stream handed out collects the RTF as given and passes it on to `compressed` (when that
// is one of our property streams) on its Commit.
__attribute__((visibility("default"))) mapi::HRESULT WrapCompressedRTFStream(
    mapi::IStream* compressed, mapi::ULONG flags, mapi::IStream** uncompressed) {
  *uncompressed = nullptr;
  const auto injected = Record("WrapCompressedRTFStream",
                               text::Join({testing::DescribeObject(compressed), text::Hex(flags)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  *uncompressed =
      new testing::Stream(TheRecorder(), dynamic_cast<testing::Stream*>(compressed), flags);
  return injected.value_or(mapi::S_OK);
}

// Changes nothing; the "updated" answer comes from Recorder::rtfSyncUpdates.
__attribute__((visibility("default"))) mapi::HRESULT RTFSync(mapi::IMessage* message,
                                                             mapi::ULONG flags,
                                                             std::int32_t* messageUpdated) {
  *messageUpdated = 0;
  const auto injected =
      Record("RTFSync", text::Join({testing::DescribeObject(message), text::Hex(flags)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  // Answers are taken front first, one per call: with {true,false} queued the first call reports
  // 1, the second 0, and every later one 0, as the queue is then empty.
  std::deque<bool>& updates = TheRecorder().rtfSyncUpdates;
  if (!updates.empty()) {
    *messageUpdated = updates.front() ? 1 : 0;
    updates.pop_front();
  }
  return injected.value_or(mapi::S_OK);
}

__attribute__((visibility("default"))) mapi::ULONG MAPILogon(
    mapi::UiParam uiParam, const char* profileName, const char* password, mapi::ULONG flags,
    mapi::ULONG reserved, mapi::LHANDLE* session) {
  *session = 1;
  return static_cast<mapi::ULONG>(
      Record("MAPILogon", text::Join({std::to_string(uiParam), Text(profileName), Text(password),
                                      text::Hex(flags), std::to_string(reserved)}))
          .value_or(0));
}

__attribute__((visibility("default"))) mapi::ULONG MAPILogoff(mapi::LHANDLE session,
                                                              mapi::UiParam uiParam,
                                                              mapi::ULONG flags,
                                                              mapi::ULONG reserved) {
  // Logs the handle as given, so a test can check it is the 1 that MAPILogon handed out.
  return static_cast<mapi::ULONG>(
      Record("MAPILogoff", text::Join({std::to_string(session), std::to_string(uiParam),
                                       text::Hex(flags), std::to_string(reserved)}))
          .value_or(0));
}

#endif

}  // extern "C"
