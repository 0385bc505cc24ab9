/*
 * Collects written bytes in memory and passes all of them to the creator's callback on Commit,
 * turning any exception from it into MAPI_E_CALL_FAILED.
 */
#include "providers/maildir/property_stream.h"

#include <exception>

namespace qlx::providers::maildir {

GatheringStream::GatheringStream(mapi::ComPtr<mapi::IUnknown> owner, CommitFn commit)
    : m_owner(std::move(owner)), m_commit(std::move(commit)) {}

mapi::HRESULT GatheringStream::Write(const void* data, mapi::ULONG size, mapi::ULONG* written) {
  if (data == nullptr && size != 0) {
    return mapi::E_INVALIDARG;
  }
  // The bytes are kept after Commit, so a second Commit hands over everything written so far.
  m_bytes.append(static_cast<const char*>(data), size);
  if (written != nullptr) {
    *written = size;
  }
  return mapi::S_OK;
}

mapi::HRESULT GatheringStream::Commit(mapi::ULONG /*flags*/) {
  // Nothing may leave a MAPI call as an exception.
  try {
    return m_commit(m_bytes);
  } catch (const std::exception&) {
    return mapi::MAPI_E_CALL_FAILED;
  }
}

}  // namespace qlx::providers::maildir
