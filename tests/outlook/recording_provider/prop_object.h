#pragma once

// IMAPIProp over a property row of the world, shared by stores, folders, messages and
// attachments.

#include "prop_rows.h"
#include "stream.h"

namespace qlx::outlook::testing {

// The work of the IMAPIProp methods, apart from recording. WriteProps leaves out, as problems,
// the tags of Recorder::propProblems and values without a type or not of their tag's type
// (MAPI_E_INVALID_TYPE).
void WriteProps(const Recorder& recorder, mapi::PropRow& props, const mapi::PropRow& values,
                std::vector<mapi::PropProblem>* problems);
void RemoveProps(mapi::PropRow& props, const std::vector<mapi::PropTag>& tags);
// Ids from 0x8000 on, one per property set and name, shared by the whole world.
mapi::HRESULT NamedIds(Recorder& recorder, const std::vector<mapi::MapiName>& names,
                       mapi::ULONG flags, std::vector<mapi::PropTag>& tags);
std::string NamesText(const std::vector<mapi::MapiName>& names);

template <typename Interface>
class PropObject : public Counted<Interface>, public PropertyOwner {
 public:
  mapi::HRESULT GetLastError(mapi::HRESULT, mapi::ULONG, mapi::MapiError& error) override {
    return this->recorder().LastError(error);
  }
  mapi::HRESULT GetProps(const std::vector<mapi::PropTag>& tags, mapi::ULONG flags,
                         mapi::PropRow& values) override {
    values.clear();
    const auto injected =
        this->Record("GetProps", text::Join({text::Tags(tags), text::Hex(flags)}));
    if (injected && mapi::Failed(*injected)) {
      return *injected;
    }
    const std::optional<mapi::PropRow> all = Current();
    if (!all) {
      return mapi::MAPI_E_OBJECT_DELETED;
    }
    const mapi::HRESULT result = ReadProps(*all, tags, values);
    return injected.value_or(result);
  }
  mapi::HRESULT SetProps(const mapi::PropRow& values,
                         std::vector<mapi::PropProblem>* problems) override {
    if (problems != nullptr) {
      problems->clear();
    }
    const auto injected = this->Record("SetProps", text::Row(values));
    if (injected && mapi::Failed(*injected)) {
      return *injected;
    }
    mapi::PropRow* props = Written();
    if (props == nullptr) {
      return mapi::MAPI_E_OBJECT_DELETED;
    }
    WriteProps(this->recorder(), *props, values, problems);
    return injected.value_or(mapi::S_OK);
  }
  mapi::HRESULT DeleteProps(const std::vector<mapi::PropTag>& tags,
                            std::vector<mapi::PropProblem>* problems) override {
    if (problems != nullptr) {
      problems->clear();
    }
    const auto injected = this->Record("DeleteProps", text::Tags(tags));
    if (injected && mapi::Failed(*injected)) {
      return *injected;
    }
    mapi::PropRow* props = Written();
    if (props == nullptr) {
      return mapi::MAPI_E_OBJECT_DELETED;
    }
    RemoveProps(*props, tags);
    return injected.value_or(mapi::S_OK);
  }
  mapi::HRESULT SaveChanges(mapi::ULONG flags) override {
    const auto injected = this->Record("SaveChanges", text::Hex(flags));
    if (injected && mapi::Failed(*injected)) {
      return *injected;
    }
    return Saved(flags) ? injected.value_or(mapi::S_OK) : mapi::MAPI_E_OBJECT_DELETED;
  }
  // Only IID_IStream; without MAPI_CREATE the property must exist. The stream starts empty.
  mapi::HRESULT OpenProperty(mapi::PropTag tag, const mapi::IID& iid, mapi::ULONG interfaceOptions,
                             mapi::ULONG flags, mapi::IUnknown** object) override {
    *object = nullptr;
    const auto injected =
        this->Record("OpenProperty", text::Join({text::Hex(tag), text::Iid(&iid),
                                                 text::Hex(interfaceOptions), text::Hex(flags)}));
    if (injected && mapi::Failed(*injected)) {
      return *injected;
    }
    const std::optional<mapi::PropRow> all = Current();
    if (!all) {
      return mapi::MAPI_E_OBJECT_DELETED;
    }
    if (iid != mapi::IID_IStream) {
      return mapi::MAPI_E_INTERFACE_NOT_SUPPORTED;
    }
    if ((flags & mapi::MAPI_CREATE) == 0 && !Lookup(*all, tag)) {
      return mapi::MAPI_E_NOT_FOUND;
    }
    *object = static_cast<mapi::IStream*>(new Stream(this->recorder(), this, this, tag));
    return injected.value_or(mapi::S_OK);
  }
  mapi::HRESULT GetIDsFromNames(const std::vector<mapi::MapiName>& names, mapi::ULONG flags,
                                std::vector<mapi::PropTag>& tags) override {
    tags.clear();
    const auto injected =
        this->Record("GetIDsFromNames", text::Join({NamesText(names), text::Hex(flags)}));
    if (injected && mapi::Failed(*injected)) {
      return *injected;
    }
    const mapi::HRESULT result = NamedIds(this->recorder(), names, flags, tags);
    return injected.value_or(result);
  }

  void StoreStreamed(mapi::PropTag tag, const mapi::Binary& bytes) override {
    if (mapi::PropRow* props = Written()) {
      PutValue(*props, FromStream(tag, bytes));
    }
  }

 protected:
  using Counted<Interface>::Counted;

  // Every property as read; nothing once the object is gone from the world.
  virtual std::optional<mapi::PropRow> Current() const = 0;
  // Where writes go.
  virtual mapi::PropRow* Written() = 0;
  // Keeps a successful SaveChanges; false once the object is gone.
  virtual bool Saved(mapi::ULONG) { return Written() != nullptr; }
};

}  // namespace qlx::outlook::testing
