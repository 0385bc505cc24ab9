/*
 * Declares the recording-only IMAPISession. Answer is the single path every method takes to log
 * its line and fetch its result.
 */
#pragma once

// A MAPI session that records every call and answers with the recorder's results.

#include <atomic>

#include "outlook/mapi/objects.h"
#include "recorder.h"

namespace qlx::outlook::testing {

class RecordingSession final : public mapi::IMAPISession {
 public:
  explicit RecordingSession(Recorder& recorder);

  mapi::HRESULT QueryInterface(const mapi::IID& iid, void** object) override;
  mapi::ULONG AddRef() override;
  mapi::ULONG Release() override;

  mapi::HRESULT GetMsgStoresTable(mapi::ULONG flags, mapi::IMAPITable** table) override;
  mapi::HRESULT OpenMsgStore(mapi::UiParam uiParam, const mapi::EntryId& entryId,
                             const mapi::IID* iid, mapi::ULONG flags,
                             mapi::IMsgStore** store) override;
  mapi::HRESULT OpenAddressBook(mapi::UiParam uiParam, const mapi::IID* iid, mapi::ULONG flags,
                                mapi::IAddrBook** addressBook) override;
  mapi::HRESULT CompareEntryIDs(const mapi::EntryId& first, const mapi::EntryId& second,
                                mapi::ULONG flags, bool& same) override;
  mapi::HRESULT Advise(const mapi::EntryId* entryId, mapi::ULONG eventMask,
                       mapi::IMAPIAdviseSink* sink, mapi::ULONG* connection) override;
  mapi::HRESULT Unadvise(mapi::ULONG connection) override;
  mapi::HRESULT Logoff(mapi::UiParam uiParam, mapi::ULONG flags, mapi::ULONG reserved) override;

 private:
  // Private, so the object can only be destroyed when Release brings the count to zero, never by a
  // direct delete or on the stack.
  ~RecordingSession();
  mapi::HRESULT Answer(const std::string& method, const std::string& arguments);

  Recorder& m_recorder;
  // Starts at 1 for the creator's reference. It is atomic so AddRef and Release on different
  // threads keep the count exact.
  std::atomic<mapi::ULONG> m_references{1};
};

}  // namespace qlx::outlook::testing
