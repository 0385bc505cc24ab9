#pragma once

// One property value as it crosses the MAPI interfaces: its tag and a value of the type the
// tag names. Owning, so results need no MAPIFreeBuffer.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "outlook/mapi/hresult.h"
#include "outlook/mapi/prop_tags.h"

namespace qlx::outlook::mapi {

using Binary = std::vector<std::uint8_t>;
using EntryId = Binary;

// 100-nanosecond intervals since 1 January 1601.
struct FileTime {
  std::uint64_t ticks = 0;
  friend bool operator==(const FileTime&, const FileTime&) = default;
};

// The error a provider reports in place of a value (PT_ERROR).
struct PropError {
  HRESULT code = 0;
  friend bool operator==(const PropError&, const PropError&) = default;
};

// PT_DOUBLE and PT_APPTIME share `double`; the tag tells them apart.
using PropData =
    std::variant<std::monostate, std::int16_t, std::int32_t, float, double, bool, FileTime,
                 std::string, std::u16string, Binary, std::vector<std::int32_t>,
                 std::vector<std::string>, std::vector<Binary>, PropError>;

struct PropValue {
  PropTag tag = 0;
  PropData data;

  // True when the data's kind is the one the tag's type asks for.
  bool IsWellFormed() const;

  friend bool operator==(const PropValue&, const PropValue&) = default;
};

using PropRow = std::vector<PropValue>;
using RowSet = std::vector<PropRow>;

// One property that SetProps or DeleteProps could not handle.
struct PropProblem {
  ULONG index = 0;
  PropTag tag = 0;
  HRESULT code = 0;
};

// The first value in `row` with `tag`, or nothing.
const PropValue* FindProp(const PropRow& row, PropTag tag);

}  // namespace qlx::outlook::mapi
