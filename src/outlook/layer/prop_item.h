#pragma once

// One property (tag and value) of a wrapped object. Every setter writes at once with
// IMAPIProp::SetProps, the value built from the tag's type.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "mime/mail_date_time.h"
#include "outlook/mapi/prop_value.h"

namespace qlx::outlook {

class TViDuroPropObject;

inline constexpr const char* kUnsupportedPropType = "Failed to set propertyvalue! Unsupported type";

class TViDuroPropItem {
 public:
  TViDuroPropItem(TViDuroPropObject& owner, mapi::PropTag tag);

  mapi::PropTag Tag() const { return m_tag; }

  // PT_STRING8: converted to the owner's PR_INTERNET_CPID code page when that is at least 1,
  // else to the system code page. PT_UNICODE as it is. PT_BINARY: read as hexadecimal.
  void SetAsString(const std::u16string& value);
  void SetAsInteger(std::int32_t value);
  // PT_SYSTIME: the local date-time as the UTC instant it stands for.
  void SetAsDateTime(mime::DateTime value);
  // Any value of the tag's type (PT_BOOLEAN, PT_BINARY, PT_MV_*...); an empty multi-value
  // deletes the property instead.
  void SetValue(const mapi::PropData& value);

  // The current value read with GetProps (PT_BINARY as bytes); monostate when absent.
  mapi::PropData GetValue() const;
  std::int32_t AsInteger() const;

 private:
  // Raises the not-active error once the owner is gone.
  std::shared_ptr<TViDuroPropObject> Owner(std::string_view operation) const;
  void Write(TViDuroPropObject& owner, mapi::PropValue value);

  // Weak: an item handed out may outlive its owner.
  std::weak_ptr<TViDuroPropObject> m_owner;
  mapi::PropTag m_tag;
};

}  // namespace qlx::outlook
