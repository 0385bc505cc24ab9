/*
 * Implements the shared base: each object counts itself into the recorder's live objects for its
 * lifetime, and every recorded call appends "Interface::method(arguments)" to the recorder's calls
 * and takes any injected result queued for that name.
 */
#include "object.h"

namespace qlx::outlook::testing {

Object::Object(Recorder& recorder, std::string interfaceName)
    : m_recorder(recorder), m_interface(std::move(interfaceName)) {
  ++m_recorder.liveObjects;
}

Object::~Object() {
  --m_recorder.liveObjects;
}

std::optional<mapi::HRESULT> Object::RecordAs(const std::string& interfaceName,
                                              const std::string& method,
                                              const std::string& arguments) {
  const std::string name = interfaceName + "::" + method;
  m_recorder.calls.push_back(name + "(" + arguments + ")");
  // The injected result is looked up by interface and method only, not by arguments.
  return m_recorder.TakeResult(name);
}

mapi::HRESULT Object::CompareIds(const mapi::EntryId& first, const mapi::EntryId& second,
                                 mapi::ULONG flags, bool& same) {
  same = false;
  const std::optional<mapi::HRESULT> injected = Record(
      "CompareEntryIDs", text::Join({text::Bytes(first), text::Bytes(second), text::Hex(flags)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  // Byte equality decides sameness; the flags are recorded but do not change the answer.
  same = first == second;
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT Object::Answer(const mapi::IID& iid, bool offered, void* object, void** out) {
  const std::optional<mapi::HRESULT> injected = Record("QueryInterface", text::Iid(&iid));
  // An injected failure wins even when the interface is offered.
  if (injected && mapi::Failed(*injected)) {
    *out = nullptr;
    return *injected;
  }
  if (!offered) {
    *out = nullptr;
    return mapi::E_NOINTERFACE;
  }
  // The reference is taken only on success, before the pointer is handed out, so the caller owns
  // one reference.
  AddReference();
  *out = object;
  return injected.value_or(mapi::S_OK);
}

std::string DescribeObject(mapi::IUnknown* object) {
  if (object == nullptr) {
    return "null";
  }
  if (const auto* ours = dynamic_cast<const Object*>(object)) {
    return ours->Describe();
  }
  return "object";
}

}  // namespace qlx::outlook::testing
