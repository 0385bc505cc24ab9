#pragma once

// The streams of OpenProperty and WrapCompressedRTFStream. A property stream collects what is
// written and puts it into its owner's property on Commit. The wrapping stream of
// WrapCompressedRTFStream collects the RTF as given (nothing is compressed) and hands it to the
// property stream it wraps on its own Commit.

#include <cstddef>

#include "object.h"

namespace qlx::outlook::testing {

// Takes the value a property stream was committed with.
class PropertyOwner {
 public:
  virtual void StoreStreamed(mapi::PropTag tag, const mapi::Binary& bytes) = 0;

 protected:
  ~PropertyOwner() = default;
};

class Stream final : public Counted<mapi::IStream> {
 public:
  // A stream on `tag` of `owner`; `ownerObject` is the same object, kept alive meanwhile.
  Stream(Recorder& recorder, mapi::IUnknown* ownerObject, PropertyOwner* owner, mapi::PropTag tag);
  // The uncompressed side over `target`, or over nothing when the stream given is not ours.
  Stream(Recorder& recorder, Stream* target, mapi::ULONG flags);

  mapi::HRESULT Write(const void* data, mapi::ULONG size, mapi::ULONG* written) override;
  mapi::HRESULT Commit(mapi::ULONG flags) override;

  std::string Describe() const override;

 private:
  bool Offers(const mapi::IID& iid) const override { return iid == mapi::IID_IStream; }
  StreamRecord* Find() const;
  // Puts the bytes written so far into the owner's property.
  void Store();

  std::size_t m_index = 0;
  mapi::ComPtr<mapi::IUnknown> m_ownerObject;
  PropertyOwner* m_owner = nullptr;
  mapi::ComPtr<mapi::IStream> m_targetObject;
  Stream* m_target = nullptr;
  std::size_t m_handedOn = 0;  // bytes already given to the target
};

}  // namespace qlx::outlook::testing
