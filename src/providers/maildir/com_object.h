#pragma once

// What the provider's objects share beyond reference counting and interface lookup
// (outlook/mapi/com_object.h): their last error, fixed properties and handing out references.

#include <string>
#include <utility>

#include "outlook/mapi/com_object.h"
#include "outlook/mapi/objects.h"

namespace qlx::providers::maildir {

namespace mapi = qlx::outlook::mapi;

using mapi::ComObject;

// The account of an object's last failure, for GetLastError: what failed on the file system
// and why, in words a user can act on.
class LastError {
 public:
  // Remembers `text` for `result` and returns `result`.
  mapi::HRESULT Fail(mapi::HRESULT result, std::string text) {
    m_result = result;
    m_text = std::move(text);
    return result;
  }
  // The text remembered for `result`; MAPI_E_NO_SUPPORT when the last failure was another.
  mapi::HRESULT Report(mapi::HRESULT result, mapi::MapiError& error) const {
    if (m_text.empty() || result != m_result) {
      return mapi::MAPI_E_NO_SUPPORT;
    }
    error = mapi::MapiError{};
    error.error = m_text;
    error.component = "Quorlex Inkvault Maildir";
    return mapi::S_OK;
  }
  void CopyFrom(const LastError& other) { *this = other; }

 private:
  mapi::HRESULT m_result = mapi::S_OK;
  std::string m_text;
};

// A property object that answers GetLastError from its LastError.
template <typename Interface, const mapi::IID&... Offered>
class PropComObject : public ComObject<Interface, Offered...> {
 public:
  mapi::HRESULT GetLastError(mapi::HRESULT result, mapi::ULONG, mapi::MapiError& error) override {
    return m_lastError.Report(result, error);
  }

 protected:
  LastError m_lastError;
};

// A property object whose properties are computed and cannot be changed (stores, folders).
template <typename Interface, const mapi::IID&... Offered>
class FixedPropObject : public PropComObject<Interface, Offered...> {
 public:
  mapi::HRESULT SetProps(const mapi::PropRow&, std::vector<mapi::PropProblem>*) override {
    return mapi::MAPI_E_NO_SUPPORT;
  }
  mapi::HRESULT DeleteProps(const std::vector<mapi::PropTag>&,
                            std::vector<mapi::PropProblem>*) override {
    return mapi::MAPI_E_NO_SUPPORT;
  }
  mapi::HRESULT SaveChanges(mapi::ULONG) override { return mapi::MAPI_E_NO_SUPPORT; }
  mapi::HRESULT OpenProperty(mapi::PropTag, const mapi::IID&, mapi::ULONG, mapi::ULONG,
                             mapi::IUnknown**) override {
    return mapi::MAPI_E_NO_SUPPORT;
  }
};

// A new object's first reference, held by the returned pointer.
template <typename T, typename... Args>
mapi::ComPtr<T> MakeCom(Args&&... args) {
  return mapi::ComPtr<T>::Attach(new T(std::forward<Args>(args)...));
}

// Hands the reference in `object` to an out parameter.
template <typename Interface, typename T>
mapi::HRESULT Hand(const mapi::ComPtr<T>& object, Interface** out) {
  if (out == nullptr) {
    return mapi::MAPI_E_INVALID_PARAMETER;
  }
  object->AddRef();
  *out = object.get();
  return mapi::S_OK;
}

}  // namespace qlx::providers::maildir
