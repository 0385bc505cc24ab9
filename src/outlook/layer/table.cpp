/*
 * Reads a MAPI table one row at a time and hands each cell out as a TViDuroField with lenient
 * conversions. TViDuroTableImpl needs SetColumns, then First, then Next; GetEOF turns true once a
 * read brings no row or fails. ReleaseMapi drops the interface and forces end-of-table.
 */
#include "outlook/layer/table.h"

#include "mime/charsets.h"
#include "mime/wide_text.h"
#include "outlook/layer/errors.h"

namespace qlx::outlook {

namespace {

constexpr const char* kInvalidFields =
    "The Fields argument must contain a valid array of integers!";

}  // namespace

// Both a missing column and an error value count as null.
bool TViDuroField::IsNull() const {
  return std::holds_alternative<std::monostate>(m_value.data) ||
         std::holds_alternative<mapi::PropError>(m_value.data);
}

// Only 32-bit, 16-bit and bool values convert: a PT_I2 of -5 gives -5, true gives 1, and any other
// type, strings included, gives 0.
std::int32_t TViDuroField::AsInteger() const {
  if (const auto* number = std::get_if<std::int32_t>(&m_value.data)) {
    return *number;
  }
  if (const auto* shortNumber = std::get_if<std::int16_t>(&m_value.data)) {
    return *shortNumber;
  }
  if (const auto* flag = std::get_if<bool>(&m_value.data)) {
    return *flag ? 1 : 0;
  }
  return 0;
}

bool TViDuroField::AsBoolean() const {
  if (const auto* flag = std::get_if<bool>(&m_value.data)) {
    return *flag;
  }
  // A non-bool is true when AsInteger is non-zero, so a PT_LONG of 2 is true and a string is
  // false.
  return AsInteger() != 0;
}

mapi::Binary TViDuroField::AsBinary() const {
  if (const auto* bytes = std::get_if<mapi::Binary>(&m_value.data)) {
    return *bytes;
  }
  return {};
}

std::u16string TViDuroField::AsString() const {
  if (const auto* wide = std::get_if<std::u16string>(&m_value.data)) {
    return *wide;
  }
  if (const auto* text = std::get_if<std::string>(&m_value.data)) {
    // PT_STRING8 text is read in the system code page.
    return mime::CharsetToWide(*text, mime::SystemCharset());
  }
  return {};
}

TViDuroTableImpl::TViDuroTableImpl(std::shared_ptr<TViDuroSessionImpl> session,
                                   std::shared_ptr<TViDuroObject> owner,
                                   mapi::ComPtr<mapi::IMAPITable> table)
    : TViDuroObject(std::move(session), std::move(owner)), m_table(std::move(table)) {}

void TViDuroTableImpl::SetColumns(const std::vector<mapi::PropTag>& tags) {
  RequireActive("SetColumns");
  // An empty column list is rejected before the table is even checked.
  if (tags.empty()) {
    RaiseViDuroError(kInvalidFields);
  }
  if (!m_table) {
    RaiseViDuroError(std::string(ClassName()) +
                     ".SetColumns failed. You mist first open the table!");
  }
  RaiseMapiError(ClassName(), "SetColumns", m_table->SetColumns(tags, 0));
}

void TViDuroTableImpl::First() {
  RequireActive("First");
  if (!m_table) {
    RaiseViDuroError(std::string(ClassName()) + ".First failed. You mist first open the table!");
  }
  // First rewinds to the start and reads one row, so calling it again restarts the walk.
  RaiseMapiError(ClassName(), "First",
                 m_table->SeekRow(mapi::IMAPITable::BOOKMARK_BEGINNING, 0, nullptr));
  ReadRow();
}

void TViDuroTableImpl::Next() {
  RequireActive("Next");
  if (!m_table) {
    RaiseViDuroError(std::string(ClassName()) + ".Next failed. You mist first open the table!");
  }
  // Next reads from wherever the table cursor stands, without seeking.
  ReadRow();
}

void TViDuroTableImpl::ReadRow() {
  mapi::RowSet rows;
  const mapi::HRESULT result = m_table->QueryRows(1, 0, rows);
  // The row and EOF are set before raising, so a caught error leaves the table at its end.
  if (result != mapi::S_OK) {
    m_row.clear();
    m_eof = true;
    RaiseMapiError(ClassName(), "QueryRows", result);
  }
  // A successful read with no row means the cursor is past the last row.
  if (rows.empty()) {
    m_row.clear();
    m_eof = true;
    return;
  }
  m_row = std::move(rows.front());
  m_eof = false;
}

TViDuroField TViDuroTableImpl::FieldByTag(mapi::PropTag tag) const {
  if (const mapi::PropValue* value = mapi::FindProp(m_row, tag)) {
    return TViDuroField(*value);
  }
  // A column missing from the current row, or with no row at all, gives a monostate field for the
  // tag, which IsNull reports.
  return TViDuroField(mapi::PropValue{tag, std::monostate()});
}

void TViDuroTableImpl::ReleaseMapi() {
  DropInterface(m_table);
  m_row.clear();
  // EOF is forced so that a loop over a released table stops at its next check.
  m_eof = true;
  TViDuroObject::ReleaseMapi();
}

}  // namespace qlx::outlook
