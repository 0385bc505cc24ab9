#pragma once

// The base of every object the provider hands out: its reference count, its share of the
// recorder's live-object count, and the recording of its calls.

#include <optional>
#include <string>

#include "call_text.h"
#include "recorder.h"

namespace qlx::outlook::testing {

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // What the object is in call lines: "folder<F3>", "table".
  virtual std::string Describe() const = 0;

  Recorder& recorder() const { return m_recorder; }

 protected:
  Object(Recorder& recorder, std::string interfaceName);
  virtual ~Object();

  // Records "Interface::method(arguments)" and gives the injected result, if any.
  std::optional<mapi::HRESULT> Record(const std::string& method, const std::string& arguments) {
    return RecordAs(m_interface, method, arguments);
  }
  std::optional<mapi::HRESULT> RecordAs(const std::string& interfaceName, const std::string& method,
                                        const std::string& arguments);

  mapi::ULONG AddReference() { return ++m_references; }
  mapi::ULONG DropReference() {
    const mapi::ULONG left = --m_references;
    if (left == 0) {
      delete this;
    }
    return left;
  }
  // CompareEntryIDs of sessions and stores: the same bytes are the same entry.
  mapi::HRESULT CompareIds(const mapi::EntryId& first, const mapi::EntryId& second,
                           mapi::ULONG flags, bool& same);
  // Records QueryInterface and hands out `object` when `offered`.
  mapi::HRESULT Answer(const mapi::IID& iid, bool offered, void* object, void** out);

 private:
  Recorder& m_recorder;
  std::string m_interface;
  mapi::ULONG m_references = 1;
};

// What an object passed in is, for call lines: our own objects describe themselves, the
// reader's are "object".
std::string DescribeObject(mapi::IUnknown* object);

// One MAPI interface on an Object; Offers names the interface ids it answers besides
// IID_IUnknown.
template <typename Interface>
class Counted : public Interface, public Object {
 public:
  mapi::HRESULT QueryInterface(const mapi::IID& iid, void** object) override {
    return Answer(iid, iid == mapi::IID_IUnknown || Offers(iid), static_cast<Interface*>(this),
                  object);
  }
  mapi::ULONG AddRef() override { return AddReference(); }
  mapi::ULONG Release() override { return DropReference(); }

 protected:
  using Object::Object;
  virtual bool Offers(const mapi::IID& iid) const = 0;
};

}  // namespace qlx::outlook::testing
