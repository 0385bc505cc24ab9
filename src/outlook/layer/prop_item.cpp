/*
 * One property of a prop object, named by its tag. The setters convert a value to the tag's type
 * and write it through SetProps; the getters read it through the owner's ReadProp. The owner is
 * held weakly. Each setter first resolves the owner (raising when it is gone), then requires it to
 * be active, then switches on the tag's type. Write raises both when the call fails and for each
 * problem the provider reports for the property.
 */
#include "outlook/layer/prop_item.h"

#include "mime/charsets.h"
#include "mime/wide_text.h"
#include "outlook/layer/errors.h"
#include "outlook/layer/file_time.h"
#include "outlook/layer/mapi_object.h"
#include "platform/ascii.h"

namespace qlx::outlook {

namespace {

using mapi::PropData;

// Every setter uses this error for a tag type it cannot write.
[[noreturn]] void RaiseUnsupportedType() {
  throw EViDuroException(kUnsupportedPropType,
                         static_cast<std::int32_t>(mapi::MAPI_E_NOT_SUPPORTED));
}

// Two hexadecimal digits per byte; anything else is refused rather than cut short, so a
// mistyped value never becomes a different one.
mapi::Binary HexToBinary(std::u16string_view text) {
  // Empty text gives no bytes. "0A1B" gives {0x0A, 0x1B}; an odd length such as "ABC" leaves the
  // last digit without a partner, so it is refused.
  mapi::Binary bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = platform::HexDigitValue(text[i]);
    const int low = i + 1 < text.size() ? platform::HexDigitValue(text[i + 1]) : -1;
    if (high < 0 || low < 0) {
      throw EViDuroException("Failed to set propertyvalue! The text is not hexadecimal",
                             static_cast<std::int32_t>(mapi::MAPI_E_BAD_VALUE));
    }
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

// For example, -42 gives u"-42"; the ASCII characters widen one by one.
std::u16string DecimalText(std::int32_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// PR_INTERNET_CPID of the owner; 0 when it has none.
std::int32_t InternetCodePage(const TViDuroPropObject& owner) {
  const std::optional<mapi::PropValue> value = owner.ReadProp(mapi::PR_INTERNET_CPID);
  // A value that is not a long counts as missing.
  const auto* codePage = value ? std::get_if<std::int32_t>(&value->data) : nullptr;
  return codePage != nullptr ? *codePage : 0;
}

// Only long, string and binary arrays count; any other data, scalars included, gives false.
bool IsEmptyMultiValue(const PropData& data) {
  if (const auto* longs = std::get_if<std::vector<std::int32_t>>(&data)) {
    return longs->empty();
  }
  if (const auto* strings = std::get_if<std::vector<std::string>>(&data)) {
    return strings->empty();
  }
  if (const auto* binaries = std::get_if<std::vector<mapi::Binary>>(&data)) {
    return binaries->empty();
  }
  return false;
}

}  // namespace

// shared_from_this needs the owner to be owned by a shared_ptr already. The weak pointer does not
// keep the owner alive.
TViDuroPropItem::TViDuroPropItem(TViDuroPropObject& owner, mapi::PropTag tag)
    : m_owner(std::static_pointer_cast<TViDuroPropObject>(owner.shared_from_this())), m_tag(tag) {}

std::shared_ptr<TViDuroPropObject> TViDuroPropItem::Owner(std::string_view operation) const {
  std::shared_ptr<TViDuroPropObject> owner = m_owner.lock();
  if (!owner) {
    // Raises when the owner has been destroyed.
    RaiseNotActive(operation, "TViDuroPropItem");
  }
  return owner;
}

void TViDuroPropItem::SetAsString(const std::u16string& value) {
  const std::shared_ptr<TViDuroPropObject> owner = Owner("SetProps");
  owner->RequireActive("SetProps");
  switch (mapi::PropType(m_tag)) {
    case mapi::PT_STRING8: {
      // The code page of the owner's Internet messages, else the system's.
      const std::int32_t codePage = InternetCodePage(*owner);
      // A code page of 0 or below, including a missing PR_INTERNET_CPID, falls back to the system
      // charset.
      const mime::CharsetId charset =
          codePage >= 1 ? mime::CharsetFromCodePage(codePage) : mime::SystemCharset();
      Write(*owner, {m_tag, mime::WideToCharset(value, charset)});
      return;
    }
    case mapi::PT_UNICODE:
      Write(*owner, {m_tag, value});
      return;
    case mapi::PT_BINARY:
      // A binary property takes its bytes as hexadecimal text.
      Write(*owner, {m_tag, HexToBinary(value)});
      return;
    default:
      RaiseUnsupportedType();
  }
}

void TViDuroPropItem::SetAsInteger(std::int32_t value) {
  const std::shared_ptr<TViDuroPropObject> owner = Owner("SetProps");
  owner->RequireActive("SetProps");
  switch (mapi::PropType(m_tag)) {
    case mapi::PT_LONG:
      Write(*owner, {m_tag, value});
      return;
    case mapi::PT_I2:
      // The cast keeps the low 16 bits; 70000 becomes 4464.
      Write(*owner, {m_tag, static_cast<std::int16_t>(value)});
      return;
    case mapi::PT_BOOLEAN:
      // Any non-zero value writes true.
      Write(*owner, {m_tag, value != 0});
      return;
    case mapi::PT_STRING8:
    case mapi::PT_UNICODE:
      // String tags go through SetAsString, so a PT_STRING8 tag gets the owner's code page.
      SetAsString(DecimalText(value));
      return;
    default:
      RaiseUnsupportedType();
  }
}

void TViDuroPropItem::SetAsDateTime(mime::DateTime value) {
  const std::shared_ptr<TViDuroPropObject> owner = Owner("SetProps");
  owner->RequireActive("SetProps");
  switch (mapi::PropType(m_tag)) {
    case mapi::PT_SYSTIME: {
      const std::optional<mapi::FileTime> utc = LocalToFileTime(value);
      if (!utc) {
        throw EViDuroException("Failed to set propertyvalue! The date lies before 1601",
                               static_cast<std::int32_t>(mapi::MAPI_E_BAD_VALUE));
      }
      Write(*owner, {m_tag, *utc});
      return;
    }
    case mapi::PT_APPTIME:
    case mapi::PT_DOUBLE:
      // The same day count MAPI's application time uses.
      Write(*owner, {m_tag, value.Days()});
      return;
    default:
      RaiseUnsupportedType();
  }
}

void TViDuroPropItem::SetValue(const mapi::PropData& value) {
  const std::shared_ptr<TViDuroPropObject> owner = Owner("SetProps");
  owner->RequireActive("SetProps");
  // Text is sent to SetAsString whatever the tag's type, so text for a PT_LONG tag raises there.
  // PT_UNICODE tags take only text.
  if (const auto* text = std::get_if<std::u16string>(&value)) {
    SetAsString(*text);
    return;
  }
  mapi::PropValue property{m_tag, value};
  switch (mapi::PropType(m_tag)) {
    case mapi::PT_BOOLEAN:
    case mapi::PT_I2:
    case mapi::PT_LONG:
    case mapi::PT_R4:
    case mapi::PT_DOUBLE:
    case mapi::PT_APPTIME:
    case mapi::PT_SYSTIME:
    case mapi::PT_STRING8:
    case mapi::PT_BINARY:
    case mapi::PT_MV_LONG:
    case mapi::PT_MV_STRING8:
    case mapi::PT_MV_BINARY:
      if (!property.IsWellFormed()) {
        RaiseUnsupportedType();
      }
      // An empty long, string or binary array deletes the property instead of writing it.
      if (IsEmptyMultiValue(value)) {
        owner->DeleteProp(m_tag);
        return;
      }
      Write(*owner, std::move(property));
      return;
    default:
      RaiseUnsupportedType();
  }
}

// A missing property reads as std::monostate.
mapi::PropData TViDuroPropItem::GetValue() const {
  std::optional<mapi::PropValue> value = Owner("GetProps")->ReadProp(m_tag);
  if (!value) {
    return std::monostate();
  }
  return std::move(value->data);
}

// Long, short and boolean values convert; a missing property or any other type gives 0.
std::int32_t TViDuroPropItem::AsInteger() const {
  const mapi::PropData value = GetValue();
  if (const auto* number = std::get_if<std::int32_t>(&value)) {
    return *number;
  }
  if (const auto* shortNumber = std::get_if<std::int16_t>(&value)) {
    return *shortNumber;
  }
  if (const auto* flag = std::get_if<bool>(&value)) {
    return *flag ? 1 : 0;
  }
  return 0;
}

void TViDuroPropItem::Write(TViDuroPropObject& owner, mapi::PropValue value) {
  mapi::IMAPIProp* prop = owner.MapiProp();
  // A null IMAPIProp is what Simple MAPI mode leaves the owner with.
  if (prop == nullptr) {
    RaiseNotSupportedBySimpleMapi(owner.ClassName(), "SetProps");
  }
  std::vector<mapi::PropProblem> problems;
  RaiseMapiError(owner.ClassName(), "SetProps", prop->SetProps({std::move(value)}, &problems));
  // The call can succeed and still report a problem for this property; the first problem raises.
  for (const mapi::PropProblem& problem : problems) {
    RaiseMapiError(owner.ClassName(), "SetProps", problem.code);
  }
}

}  // namespace qlx::outlook
