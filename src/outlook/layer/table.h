#pragma once

// A MAPI table read row by row: SetColumns, First, Next, GetEOF, FieldByTag.

#include <cstdint>
#include <string>
#include <vector>

#include "outlook/layer/mapi_object.h"

namespace qlx::outlook {

// One column of the current row.
class TViDuroField {
 public:
  explicit TViDuroField(mapi::PropValue value) : m_value(std::move(value)) {}
  const mapi::PropValue& Value() const { return m_value; }
  bool IsNull() const;  // absent, or an error in place of the value
  std::int32_t AsInteger() const;
  bool AsBoolean() const;
  mapi::Binary AsBinary() const;
  // PT_UNICODE as it is, PT_STRING8 through the system code page.
  std::u16string AsString() const;

 private:
  mapi::PropValue m_value;
};

class TViDuroTableImpl : public TViDuroObject {
 public:
  TViDuroTableImpl(std::shared_ptr<TViDuroSessionImpl> session,
                   std::shared_ptr<TViDuroObject> owner, mapi::ComPtr<mapi::IMAPITable> table);
  const char* ClassName() const override { return "TViDuroTableImpl"; }

  mapi::IMAPITable* MapiTable() const { return m_table.get(); }

  void SetColumns(const std::vector<mapi::PropTag>& tags);
  // Seeks to the beginning and reads one row.
  void First();
  void Next();
  bool GetEOF() const { return m_eof; }
  // The column of the current row; a null field when the row has no such column.
  TViDuroField FieldByTag(mapi::PropTag tag) const;

  void ReleaseMapi() override;

 private:
  void ReadRow();

  mapi::ComPtr<mapi::IMAPITable> m_table;
  mapi::PropRow m_row;
  bool m_eof = true;
};

}  // namespace qlx::outlook
