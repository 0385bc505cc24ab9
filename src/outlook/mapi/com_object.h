#pragma once

// Reference counting and the QueryInterface table for every object this system implements
// behind a MAPI interface: the providers' objects and the layer's sites and sinks.

#include <atomic>
#include <tuple>

#include "outlook/mapi/unknown.h"

namespace qlx::outlook::mapi {

// One row of an object's interface table: asked for `Iid`, the object is handed out as
// `Interface`.
template <typename Interface, const IID& Iid>
struct Offer {
  using Type = Interface;
  static constexpr const IID& kIid = Iid;
};

// The bases of an object that implements more than one interface.
template <typename... Interfaces>
struct Implements : Interfaces... {};

// AddRef, Release and QueryInterface for a class deriving from `Base` (one interface, or several
// through Implements). The object is handed out for IID_IUnknown as the first row's interface,
// so that every IUnknown of it is the same pointer, and for each row's IID as that row's
// interface. It starts with the one reference its creator holds and ends itself on the last
// Release.
template <typename Base, typename... Rows>
class ComObjectOf : public Base {
  static_assert(sizeof...(Rows) > 0, "an object offers at least one interface");
  using Primary = typename std::tuple_element_t<0, std::tuple<Rows...>>::Type;

 public:
  ComObjectOf() = default;
  ComObjectOf(const ComObjectOf&) = delete;
  ComObjectOf& operator=(const ComObjectOf&) = delete;

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (object == nullptr) {
      return E_INVALIDARG;
    }
    if (iid == IID_IUnknown) {
      *object = static_cast<Primary*>(this);
    }
    if (iid == IID_IUnknown || (Answers<Rows>(iid, object) || ...)) {
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_references; }
  ULONG Release() override {
    const ULONG left = --m_references;
    if (left == 0) {
      delete this;
    }
    return left;
  }

 protected:
  virtual ~ComObjectOf() = default;

 private:
  template <typename Row>
  bool Answers(const IID& iid, void** object) {
    if (iid != Row::kIid) {
      return false;
    }
    *object = static_cast<typename Row::Type*>(this);
    return true;
  }

  std::atomic<ULONG> m_references{1};
};

// The common case: one interface, handed out for IID_IUnknown and each of `Offered`.
template <typename Interface, const IID&... Offered>
using ComObject = ComObjectOf<Interface, Offer<Interface, Offered>...>;

}  // namespace qlx::outlook::mapi
