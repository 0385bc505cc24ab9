/*
 * A bare IMAPISession for tests that only need calls logged. Each method appends
 * "IMAPISession::Method(args)" to the recorder and answers with the result set in `results` for
 * that name; `queued` is never consulted. It opens nothing and sets its out pointers to null. The
 * constructor and destructor keep liveObjects in step, so a test can see sessions that were never
 * released.
 */
#include "recording_session.h"

#include <cstdio>

namespace qlx::outlook::testing {

namespace {

std::string Hex(mapi::ULONG value) {
  char text[16];
  // 16 chars hold "0x", eight hex digits and the terminator, e.g. 0x00100063.
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

}  // namespace

RecordingSession::RecordingSession(Recorder& recorder) : m_recorder(recorder) {
  ++m_recorder.liveObjects;
}

RecordingSession::~RecordingSession() {
  --m_recorder.liveObjects;
}

mapi::HRESULT RecordingSession::QueryInterface(const mapi::IID& iid, void** object) {
  if (iid == mapi::IID_IUnknown || iid == mapi::IID_IMAPISession) {
    // The caller gets its own reference and must release it.
    AddRef();
    *object = static_cast<mapi::IMAPISession*>(this);
    return mapi::S_OK;
  }
  *object = nullptr;
  return mapi::E_NOINTERFACE;
}

mapi::ULONG RecordingSession::AddRef() {
  return ++m_references;
}

mapi::ULONG RecordingSession::Release() {
  // The count is read before `delete this`, since members can't be touched afterwards.
  const mapi::ULONG left = --m_references;
  if (left == 0) {
    delete this;
  }
  return left;
}

mapi::HRESULT RecordingSession::Answer(const std::string& method, const std::string& arguments) {
  const std::string name = "IMAPISession::" + method;
  m_recorder.calls.push_back(name + "(" + arguments + ")");
  // Returns 0 (S_OK) for a name with no result set.
  return m_recorder.ResultOf(name);
}

mapi::HRESULT RecordingSession::GetMsgStoresTable(mapi::ULONG flags, mapi::IMAPITable** table) {
  *table = nullptr;
  return Answer("GetMsgStoresTable", Hex(flags));
}

mapi::HRESULT RecordingSession::OpenMsgStore(mapi::UiParam uiParam, const mapi::EntryId& entryId,
                                             const mapi::IID*, mapi::ULONG flags,
                                             mapi::IMsgStore** store) {
  *store = nullptr;
  // The entry id is logged only by its size, e.g. "0,3 bytes,0x00000010".
  return Answer("OpenMsgStore", std::to_string(uiParam) + "," + std::to_string(entryId.size()) +
                                    " bytes," + Hex(flags));
}

mapi::HRESULT RecordingSession::OpenAddressBook(mapi::UiParam uiParam, const mapi::IID*,
                                                mapi::ULONG flags, mapi::IAddrBook** addressBook) {
  *addressBook = nullptr;
  return Answer("OpenAddressBook", std::to_string(uiParam) + "," + Hex(flags));
}

mapi::HRESULT RecordingSession::CompareEntryIDs(const mapi::EntryId& first,
                                                const mapi::EntryId& second, mapi::ULONG flags,
                                                bool& same) {
  // `same` is set by byte equality even when an injected failure is returned.
  same = first == second;
  return Answer("CompareEntryIDs", Hex(flags));
}

mapi::HRESULT RecordingSession::Advise(const mapi::EntryId* entryId, mapi::ULONG eventMask,
                                       mapi::IMAPIAdviseSink*, mapi::ULONG* connection) {
  *connection = 1;
  return Answer("Advise",
                std::string(entryId == nullptr ? "null" : "entry") + "," + Hex(eventMask));
}

mapi::HRESULT RecordingSession::Unadvise(mapi::ULONG connection) {
  return Answer("Unadvise", std::to_string(connection));
}

mapi::HRESULT RecordingSession::Logoff(mapi::UiParam uiParam, mapi::ULONG flags,
                                       mapi::ULONG reserved) {
  return Answer("Logoff",
                std::to_string(uiParam) + "," + Hex(flags) + "," + std::to_string(reserved));
}

}  // namespace qlx::outlook::testing
