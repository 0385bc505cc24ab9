/*
 * Provides the base classes of the wrapped MAPI objects. TViDuroObject keeps shared pointers to
 * the session and the owning object and an alive flag that RequireActive checks at the start of
 * each operation. TViDuroPropObject adds an IMAPIProp pointer, a cache of one property item per
 * tag, and local values that ReadProp answers from when there is no interface. Each subclass's
 * ReleaseMapi drops its own interface and then chains to its base, ending in the step that clears
 * m_alive.
 */
#include "outlook/layer/mapi_object.h"

#include <algorithm>

#include "outlook/layer/errors.h"
#include "outlook/layer/prop_item.h"
#include "outlook/layer/session.h"
#include "outlook/mapi/flags.h"

namespace qlx::outlook {

TViDuroObject::TViDuroObject(std::shared_ptr<TViDuroSessionImpl> session,
                             std::shared_ptr<TViDuroObject> owner)
    : m_session(std::move(session)), m_owner(std::move(owner)) {}

TViDuroObject::~TViDuroObject() = default;

void TViDuroObject::RequireActive(std::string_view operation) const {
  // Raises if ReleaseMapi already ran, if there is no session, or if the session is not active.
  if (!m_alive || m_session == nullptr || !m_session->Active()) {
    RaiseNotActive(operation, ClassName());
  }
}

void TViDuroObject::ReleaseMapi() {
  // The base only marks the object dead; subclasses drop their interfaces before chaining here.
  m_alive = false;
}

bool TViDuroObject::LibraryLoaded() const {
  // Having no session counts as not loaded, so DropInterface then abandons instead of releasing.
  return m_session != nullptr && m_session->Library().IsLoaded();
}

TViDuroPropObject::TViDuroPropObject(std::shared_ptr<TViDuroSessionImpl> session,
                                     std::shared_ptr<TViDuroObject> owner,
                                     mapi::ComPtr<mapi::IMAPIProp> prop)
    : TViDuroObject(std::move(session), std::move(owner)), m_prop(std::move(prop)) {}

std::shared_ptr<TViDuroPropItem> TViDuroPropObject::PropByName(mapi::PropTag tag) {
  // This is a linear search over the items. A tag not seen before gets a new item appended, and
  // later calls with that tag return the same shared_ptr.
  for (const auto& item : m_items) {
    if (item->Tag() == tag) {
      return item;
    }
  }
  m_items.push_back(std::make_shared<TViDuroPropItem>(*this, tag));
  return m_items.back();
}

void TViDuroPropObject::DeleteProp(mapi::PropTag tag) {
  RequireActive("DeleteProps");
  if (m_prop) {
    std::vector<mapi::PropProblem> problems;
    // A failure of the call itself raises here. Per-property problems raise below unless the code
    // is MAPI_E_NOT_FOUND, so deleting an absent property succeeds.
    RaiseMapiError(ClassName(), "DeleteProps", m_prop->DeleteProps({tag}, &problems));
    for (const mapi::PropProblem& problem : problems) {
      if (problem.code != mapi::MAPI_E_NOT_FOUND) {
        RaiseMapiError(ClassName(), "DeleteProps", problem.code);
      }
    }
  }
  // Without an interface only the cached item goes; m_localProps is left as it is.
  std::erase_if(m_items, [tag](const auto& item) { return item->Tag() == tag; });
}

std::optional<mapi::PropValue> TViDuroPropObject::ReadProp(mapi::PropTag tag) const {
  RequireActive("GetProps");
  // With no interface only the values from SetLocalProp can answer.
  if (!m_prop) {
    if (const mapi::PropValue* local = mapi::FindProp(m_localProps, tag)) {
      return *local;
    }
    return std::nullopt;
  }
  mapi::PropRow values;
  const mapi::HRESULT result = m_prop->GetProps({tag}, 0, values);
  if (result == mapi::MAPI_E_NOT_FOUND) {
    return std::nullopt;
  }
  // A missing property is a PT_ERROR value with MAPI_W_ERRORS_RETURNED.
  if (result != mapi::MAPI_W_ERRORS_RETURNED) {
    // Every result other than MAPI_E_NOT_FOUND and MAPI_W_ERRORS_RETURNED goes through
    // RaiseMapiError, S_OK included.
    RaiseMapiError(ClassName(), "GetProps", result);
  }
  if (const mapi::PropValue* value = mapi::FindProp(values, tag)) {
    return *value;
  }
  return std::nullopt;
}

mapi::ComPtr<mapi::IStream> TViDuroPropObject::OpenPropertyStream(mapi::PropTag tag,
                                                                  mapi::ULONG flags) {
  RequireActive("OpenProperty");
  if (!m_prop) {
    RaiseNotSupportedBySimpleMapi(ClassName(), "OpenProperty");
  }
  mapi::IUnknown* object = nullptr;
  const mapi::HRESULT result = m_prop->OpenProperty(tag, mapi::IID_IStream, 0, flags, &object);
  // The provider answers with the interface asked for.
  auto stream = mapi::ComPtr<mapi::IStream>::Attach(static_cast<mapi::IStream*>(object));
  switch (result) {
    case mapi::S_OK:
      return stream;
    case mapi::MAPI_E_INTERFACE_NOT_SUPPORTED:
      RaiseOperationFailed<EMAPI_INTERFACE_NOT_SUPPORTED>(
          ClassName(), "OpenProperty",
          "The requested interface is not supported for this property.", result);
    case mapi::MAPI_E_NO_SUPPORT:
      RaiseOperationFailed<EMAPI_NO_SUPPORT>(
          ClassName(), "OpenProperty",
          "The object cannot provide access to this property through the requested interface.",
          result);
    case mapi::MAPI_E_NOT_FOUND:
      RaiseOperationFailed<EMAPI_NOT_FOUND>(
          ClassName(), "OpenProperty",
          "The requested property does not exist and MAPI_CREATE was not set in the ulFlags "
          "parameter.",
          result);
    case mapi::E_ACCESSDENIED:
      RaiseOperationFailed<EMAPI_NO_ACCESS>(
          ClassName(), "OpenProperty",
          "The caller has insufficient permissions to access the property.", result);
    case mapi::E_INVALIDARG:
      RaiseOperationFailed<EMAPI_INVALID_PARAMETER>(
          ClassName(), "OpenProperty", "The property type in the tag is set to PT_UNSPECIFIED.",
          result);
    default:
      // If RaiseMapiError returns for an unlisted result, the stream is handed back as it is.
      RaiseMapiError(ClassName(), "OpenProperty", result);
      return stream;
  }
}

void TViDuroPropObject::SaveProps(mapi::ULONG flags) {
  RequireActive("SaveChanges");
  if (!m_prop) {
    RaiseNotSupportedBySimpleMapi(ClassName(), "SaveChanges");
  }
  const mapi::HRESULT result = m_prop->SaveChanges(flags);
  // ProviderReason gives the error text the provider's own explanation of the failed save.
  RaiseMapiError(ClassName(), "SaveChanges", result, ProviderReason(m_prop.get(), result));
}

void TViDuroPropObject::SetLocalProp(mapi::PropValue value) {
  // Any earlier value with the same tag is replaced, so each tag keeps at most one local value.
  std::erase_if(m_localProps, [&](const mapi::PropValue& old) { return old.tag == value.tag; });
  m_localProps.push_back(std::move(value));
}

void TViDuroPropObject::ReleaseMapi() {
  // The own interface is dropped before the base clears m_alive.
  DropInterface(m_prop);
  TViDuroObject::ReleaseMapi();
}

}  // namespace qlx::outlook
