#pragma once

// A write stream that gathers its bytes and hands them over on Commit; what it hands them to
// (a property of a message, an attachment, a compressed RTF stream) is the creator's choice.

#include <functional>
#include <string>

#include "outlook/mapi/objects.h"
#include "providers/maildir/com_object.h"

namespace qlx::providers::maildir {

class GatheringStream final : public ComObject<mapi::IStream, mapi::IID_IStream> {
 public:
  // `owner` is held while the stream lives, so the object the bytes go to stays.
  using CommitFn = std::function<mapi::HRESULT(const std::string& bytes)>;
  GatheringStream(mapi::ComPtr<mapi::IUnknown> owner, CommitFn commit);

  mapi::HRESULT Write(const void* data, mapi::ULONG size, mapi::ULONG* written) override;
  mapi::HRESULT Commit(mapi::ULONG flags) override;

 private:
  mapi::ComPtr<mapi::IUnknown> m_owner;
  CommitFn m_commit;
  std::string m_bytes;
};

}  // namespace qlx::providers::maildir
