#pragma once

// The base of every wrapped MAPI object: one MAPI interface pointer, a reference to the object
// that opened it and to the session, and the class name that error texts carry.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "outlook/mapi/objects.h"

namespace qlx::outlook {

class TViDuroSessionImpl;
class TViDuroPropItem;

// Access codes of the open operations.
enum TViDuroAccess { acReadOnly = 0, acReadWrite = 1, acBestAccess = 2 };

// Empties `pointer` without releasing its reference: for interfaces of a provider library that
// is no longer loaded, whose code must not be called.
template <typename T>
void AbandonInterface(mapi::ComPtr<T>& pointer) {
  union Abandoned {
    explicit Abandoned(mapi::ComPtr<T>&& kept) : held(std::move(kept)) {}
    ~Abandoned() {}
    mapi::ComPtr<T> held;
  } abandoned(std::move(pointer));
}

class TViDuroObject : public std::enable_shared_from_this<TViDuroObject> {
 public:
  virtual ~TViDuroObject();
  TViDuroObject(const TViDuroObject&) = delete;
  TViDuroObject& operator=(const TViDuroObject&) = delete;

  // The name error texts give for this object ("TViDuroMsgStore", ...).
  virtual const char* ClassName() const = 0;

  const std::shared_ptr<TViDuroSessionImpl>& Session() const { return m_session; }
  const std::shared_ptr<TViDuroObject>& Owner() const { return m_owner; }
  // False once the session logged off and released the MAPI interface.
  bool Alive() const { return m_alive; }

  // EViDuroException "The action O can not be performed when C is not active!" unless the
  // session is logged on.
  void RequireActive(std::string_view operation) const;

  // Drops the MAPI interface; the session calls it for every object it handed out at logoff.
  virtual void ReleaseMapi();

 protected:
  TViDuroObject(std::shared_ptr<TViDuroSessionImpl> session, std::shared_ptr<TViDuroObject> owner);

  // Drops one interface pointer for ReleaseMapi. Once the provider library is unloaded its
  // objects' code is gone, so the reference is abandoned instead of released.
  template <typename T>
  void DropInterface(mapi::ComPtr<T>& pointer) const {
    if (LibraryLoaded()) {
      pointer.Reset();
    } else {
      AbandonInterface(pointer);
    }
  }

 private:
  bool LibraryLoaded() const;

  std::shared_ptr<TViDuroSessionImpl> m_session;
  std::shared_ptr<TViDuroObject> m_owner;
  bool m_alive = true;
};

// An object with properties: store, folder, message, attachment.
class TViDuroPropObject : public TViDuroObject {
 public:
  mapi::IMAPIProp* MapiProp() const { return m_prop.get(); }

  // The property item of `tag`; the same item for the same tag while this object lives.
  std::shared_ptr<TViDuroPropItem> PropByName(mapi::PropTag tag);
  // The items handed out so far, in the order they were first asked for.
  const std::vector<std::shared_ptr<TViDuroPropItem>>& PropItems() const { return m_items; }
  // Deletes the property (IMAPIProp::DeleteProps) and drops its item; missing is no error.
  void DeleteProp(mapi::PropTag tag);

  // One property read with GetProps; nothing when the object does not have it.
  std::optional<mapi::PropValue> ReadProp(mapi::PropTag tag) const;

  // IMAPIProp::OpenProperty(tag, IID_IStream, 0, flags); failures raise the OpenProperty
  // errors with this object's class name.
  mapi::ComPtr<mapi::IStream> OpenPropertyStream(mapi::PropTag tag, mapi::ULONG flags);
  // IMAPIProp::SaveChanges; failures raise the general error, operation "SaveChanges".
  void SaveProps(mapi::ULONG flags);

  void ReleaseMapi() override;

 protected:
  TViDuroPropObject(std::shared_ptr<TViDuroSessionImpl> session,
                    std::shared_ptr<TViDuroObject> owner, mapi::ComPtr<mapi::IMAPIProp> prop);

  // A value the object carries without a MAPI interface (the Simple MAPI store's name);
  // ReadProp answers with it when there is no interface to ask.
  void SetLocalProp(mapi::PropValue value);

 private:
  mapi::ComPtr<mapi::IMAPIProp> m_prop;
  std::vector<std::shared_ptr<TViDuroPropItem>> m_items;
  mapi::PropRow m_localProps;
};

}  // namespace qlx::outlook
