/*
 * Checks that a property value's variant holds the C++ type its tag's type code names, and finds a
 * property in a row by its exact tag.
 */
#include "outlook/mapi/prop_value.h"

namespace qlx::outlook::mapi {

bool PropValue::IsWellFormed() const {
  // Any type code not listed below is never well formed, whatever the data holds.
  switch (PropType(tag)) {
    case PT_UNSPECIFIED:
    case PT_NULL:
      return std::holds_alternative<std::monostate>(data);
    case PT_I2:
      return std::holds_alternative<std::int16_t>(data);
    case PT_LONG:
      return std::holds_alternative<std::int32_t>(data);
    case PT_R4:
      return std::holds_alternative<float>(data);
    case PT_DOUBLE:
    case PT_APPTIME:
      return std::holds_alternative<double>(data);
    case PT_ERROR:
      return std::holds_alternative<PropError>(data);
    case PT_BOOLEAN:
      return std::holds_alternative<bool>(data);
    case PT_STRING8:
      return std::holds_alternative<std::string>(data);
    case PT_UNICODE:
      return std::holds_alternative<std::u16string>(data);
    case PT_SYSTIME:
      return std::holds_alternative<FileTime>(data);
    case PT_BINARY:
      return std::holds_alternative<Binary>(data);
    case PT_MV_LONG:
      return std::holds_alternative<std::vector<std::int32_t>>(data);
    case PT_MV_STRING8:
      return std::holds_alternative<std::vector<std::string>>(data);
    case PT_MV_BINARY:
      return std::holds_alternative<std::vector<Binary>>(data);
    default:
      return false;
  }
}

// The search is linear in row order. With duplicate tags the first one wins, and an empty row
// gives nullptr. The pointer stays valid only while the row is not resized or destroyed.
const PropValue* FindProp(const PropRow& row, PropTag tag) {
  for (const PropValue& value : row) {
    if (value.tag == tag) {
      return &value;
    }
  }
  return nullptr;
}

}  // namespace qlx::outlook::mapi
