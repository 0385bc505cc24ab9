/*
 * A recording IStream whose bytes live in recorder.streams at a fixed index. The record is looked
 * up again on each use, so growth of the vector doesn't strand it, and after Clear later calls get
 * MAPI_E_OBJECT_DELETED. On Commit, a property stream hands its bytes to its PropertyOwner. A
 * wrapping stream instead appends what it has not yet passed on to its target, then makes the
 * target store too.
 */
#include "stream.h"

namespace qlx::outlook::testing {

Stream::Stream(Recorder& recorder, mapi::IUnknown* ownerObject, PropertyOwner* owner,
               mapi::PropTag tag)
    : Counted(recorder, "IStream"),
      m_index(recorder.streams.size()),
      m_ownerObject(ownerObject),
      m_owner(owner) {
  recorder.streams.push_back({DescribeObject(ownerObject), tag, false, {}, {}, {}});
}

Stream::Stream(Recorder& recorder, Stream* target, mapi::ULONG)
    : Counted(recorder, "IStream"),
      m_index(recorder.streams.size()),
      m_targetObject(target),
      m_target(target) {
  StreamRecord wrapped;
  // The wrapper takes its target's owner text and tag, so its Describe names the same property.
  if (const StreamRecord* below = target == nullptr ? nullptr : target->Find()) {
    wrapped.owner = below->owner;
    wrapped.tag = below->tag;
  }
  wrapped.wrapped = true;
  recorder.streams.push_back(std::move(wrapped));
}

StreamRecord* Stream::Find() const {
  return m_index < recorder().streams.size() ? &recorder().streams[m_index] : nullptr;
}

std::string Stream::Describe() const {
  const StreamRecord* record = Find();
  return "stream<" + text::Hex(record == nullptr ? 0 : record->tag) + ">";
}

mapi::HRESULT Stream::Write(const void* data, mapi::ULONG size, mapi::ULONG* written) {
  const std::optional<mapi::HRESULT> injected = Record("Write", std::to_string(size));
  if (written != nullptr) {
    *written = 0;
  }
  StreamRecord* record = Find();
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  if (record == nullptr) {
    return mapi::MAPI_E_OBJECT_DELETED;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  record->bytes.insert(record->bytes.end(), bytes, bytes + size);
  // Each Write's size is kept separately, so tests can see how the data was chunked.
  record->writeSizes.push_back(size);
  if (written != nullptr) {
    *written = size;
  }
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT Stream::Commit(mapi::ULONG flags) {
  const std::optional<mapi::HRESULT> injected = Record("Commit", text::Hex(flags));
  StreamRecord* record = Find();
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  if (record == nullptr) {
    return mapi::MAPI_E_OBJECT_DELETED;
  }
  record->commitFlags.push_back(flags);
  Store();
  return injected.value_or(mapi::S_OK);
}

void Stream::Store() {
  StreamRecord* record = Find();
  if (record == nullptr) {
    return;
  }
  if (m_owner != nullptr) {
    // The owner receives all bytes written so far on every commit, not just the new ones.
    m_owner->StoreStreamed(record->tag, record->bytes);
    return;
  }
  if (m_target == nullptr) {
    return;
  }
  if (StreamRecord* below = m_target->Find()) {
    below->bytes.insert(below->bytes.end(), record->bytes.begin() + m_handedOn,
                        record->bytes.end());
    // Tracking m_handedOn stops repeated commits from sending bytes twice. Writing 3 bytes and
    // committing, then writing 2 more and committing, sends the target bytes 0-2 and then bytes
    // 3-4.
    m_handedOn = record->bytes.size();
    m_target->Store();
  }
}

}  // namespace qlx::outlook::testing
