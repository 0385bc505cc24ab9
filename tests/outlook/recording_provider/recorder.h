#pragma once

// The state a test shares with the recording provider: the world it describes before logon,
// the results it injects, every call the provider received, and what the calls left behind.
// The test reaches it through RecordingProviderRecorder(); both sides build this header, and
// only plain data crosses (no object with a vtable of the test's making lives in here).
//
// Call lines. Every call the provider receives is one line "Interface::Method(arg,arg,...)":
// the exported functions without an interface ("MAPILogonEx(...)"), the objects' methods with
// their interface ("IMAPISession::OpenMsgStore", "IMsgStore::GetProps", "IMAPIFolder::...",
// "IMessage::...", "IAttach::...", "IMAPITable::...", "IStream::...", "IAddrBook::...",
// "IMAPIFormMgr::...", "IMAPIForm::...", "IPersistMessage::..."). QueryInterface is recorded,
// AddRef and Release are not. The arguments, in the method's order, leaving out the progress
// object and out parameters:
//   flags, tags, masks, HRESULTs   0x%08X                     0x00100063
//   counts, numbers, UI parameters decimal                    7
//   entry ids and binaries         hex bytes in angle brackets <A1>, <> when empty
//   8-bit strings                  single quotes, as given    'IPM.Note'
//   UTF-16 strings                 u and single quotes, UTF-8  u'Title'
//   interface ids                  their name, or null         IID_IMsgStore
//   objects                        what they are              store<A1> folder<F3>
//                                  message<4D0001> attach<4D0001#0> stream<0x37010102>
//                                  session table addrbook formmgr form; "object" for the
//                                  reader's own objects (the site), "null" for none
//   property values                tag=value                  0x0037001E='Hello'
//     PT_LONG/PT_I2 decimal, PT_BOOLEAN true/false, PT_SYSTIME 2026-12-12 14:00:00.000 (the
//     FILETIME's clock reading, no zone), PT_ERROR error:0x8004010F, multi-values [a,b],
//     PT_R4/PT_DOUBLE/PT_APPTIME %g, PT_NULL null
//   rows and tag lists             {value,value} [0x0FFF0102,0x3400000B] [{...},{...}]
//   rectangles                     {left,top,right,bottom}
//   named properties               {060BAD7A-AE76-4E8E-B2A5-C766D96C9AEE}:u'NPR_LOCATE'
//   content restriction            content(0x00010000,0x8000001E='marker')
// In strings CR, LF and TAB read \r, \n and \t, other control characters \xNN.
// The scripted form's calls into the reader's site are recorded when they return, as
// "Interface::Method(args) -> 0xRESULT" followed by ",out" for each out value, e.g.
// "IMAPIMessageSite::GetSiteStatus() -> 0x00000000,0x006F0000".
//
// Results. A call takes its result from `queued` (front first) for its "Interface::Method"
// name, else from `results`, else the world gives the answer. An injected failure stops the
// call before it changes anything: out pointers are null. An injected success or warning is
// returned after the call did its work.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world.h"

namespace qlx::outlook::testing {

// What the scripted form does during IMAPIForm::DoVerb, one step after the other, as a mail
// client's window would.
enum class FormCall {
  // IMAPIMessageSite
  GetSession,
  GetStore,
  GetFolder,
  GetMessage,
  GetFormManager,
  NewMessage,
  CopyMessage,  // to `folder`
  MoveMessage,  // to `folder`, with the view context
  DeleteMessage,
  SaveMessage,
  SubmitMessage,  // with `flags`
  GetSiteStatus,
  GetLastError,  // for `result`, with `flags`
  // IMAPIViewContext (the one DoVerb was given)
  SetAdviseSink,
  ActivateNext,  // with `flags`
  GetPrintSetup,
  GetSaveStream,
  GetViewStatus,
  // IMAPIViewAdviseSink (the one IMAPIForm::Advise registered)
  OnShutdown,  // then the form drops the site, the view context, the sink and the message
  OnNewMessage,
  OnPrint,  // page `flags`, status `result`
  OnSubmitted,
  OnSaved,
};

struct FormStep {
  FormCall call = FormCall::GetSiteStatus;
  mapi::ULONG flags = 0;
  mapi::HRESULT result = 0;
  mapi::EntryId folder = {};
};

struct Recorder {
  std::vector<std::string> calls;
  // Result per call name ("MAPIInitialize", "IMAPISession::Logoff").
  std::map<std::string, std::int32_t> results;
  // Results per call name taken before `results`, one per call: "fails once, then works".
  std::map<std::string, std::deque<std::int32_t>> queued;

  World world;
  std::vector<FormStep> formScript;
  // RTFSync's "message updated" answers, one per call; false once used up.
  std::deque<bool> rtfSyncUpdates;
  // SetProps reports a problem with this code for these tags and leaves them unset. Values
  // without a type (PT_UNSPECIFIED) or not of their tag's type are refused the same way, with
  // MAPI_E_INVALID_TYPE.
  std::map<mapi::PropTag, mapi::HRESULT> propProblems;
  // What every object's GetLastError answers (not recorded: it only explains a failure); none
  // when empty.
  std::string lastErrorText;

  // Left behind by the calls.
  std::vector<StreamRecord> streams;
  std::vector<NamedProp> namedProps;
  // Objects handed out and not yet released; Clear leaves it alone.
  int liveObjects = 0;

  // The result a call named `name` gets when nothing else decides: S_OK when none is set.
  mapi::HRESULT LastError(mapi::MapiError& error) const {
    if (lastErrorText.empty()) {
      return mapi::MAPI_E_NO_SUPPORT;
    }
    error = mapi::MapiError{};
    error.error = lastErrorText;
    return mapi::S_OK;
  }
  std::int32_t ResultOf(const std::string& name) const {
    const auto found = results.find(name);
    return found == results.end() ? 0 : found->second;
  }
  // Takes the next injected result for `name`, if any.
  std::optional<std::int32_t> TakeResult(const std::string& name) {
    if (auto queue = queued.find(name); queue != queued.end() && !queue->second.empty()) {
      const std::int32_t result = queue->second.front();
      queue->second.pop_front();
      return result;
    }
    if (auto found = results.find(name); found != results.end()) {
      return found->second;
    }
    return std::nullopt;
  }
  // The recorded calls whose line starts with `prefix` ("IMessage::", "IMAPITable::Seek").
  std::vector<std::string> CallsOf(std::string_view prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
      if (std::string_view(call).starts_with(prefix)) {
        found.push_back(call);
      }
    }
    return found;
  }
  void Clear() {
    calls.clear();
    results.clear();
    queued.clear();
    world = {};
    formScript.clear();
    rtfSyncUpdates.clear();
    propProblems.clear();
    lastErrorText.clear();
    streams.clear();
    namedProps.clear();
  }
};

}  // namespace qlx::outlook::testing

// Exported by the provider next to the MAPI entry points.
extern "C" qlx::outlook::testing::Recorder* RecordingProviderRecorder();
