/*
 * Serves a fixed list of property bags as a MAPI table: Restrict picks the visible rows, SeekRow
 * and QueryRows move a cursor through them, and each row is read through ReadProps in the current
 * columns. The view holds pointers into m_all, which nothing changes after construction, and each
 * Restrict puts the cursor back at the start.
 */
#include "providers/maildir/row_table.h"

#include <algorithm>

#include "outlook/mapi/flags.h"
#include "platform/ascii.h"

namespace qlx::providers::maildir {

namespace {}  // namespace

RowTable::RowTable(std::vector<PropBag> rows, std::vector<mapi::PropTag> columns,
                   mime::CharsetId charset)
    : m_all(std::move(rows)), m_columns(std::move(columns)), m_charset(charset) {
  // With no restriction every row is visible and the cursor is at the first one.
  Restrict(nullptr, 0);
}

mapi::HRESULT RowTable::SetColumns(const std::vector<mapi::PropTag>& tags, mapi::ULONG /*flags*/) {
  // An empty column list is refused, since ReadProps would read it as every property.
  if (tags.empty()) {
    return mapi::MAPI_E_INVALID_PARAMETER;
  }
  m_columns = tags;
  return mapi::S_OK;
}

mapi::HRESULT RowTable::SeekRow(mapi::ULONG bookmark, std::int32_t rowCount,
                                std::int32_t* rowsSought) {
  if (bookmark != BOOKMARK_BEGINNING) {
    return mapi::MAPI_E_INVALID_BOOKMARK;
  }
  const auto size = static_cast<std::int64_t>(m_view.size());
  // Counts from the start, clamped to the visible rows: with 4 rows, -3 moves to 0 and 10 to 4.
  const std::int64_t target = std::clamp<std::int64_t>(rowCount, 0, size);
  m_position = static_cast<std::size_t>(target);
  if (rowsSought != nullptr) {
    *rowsSought = static_cast<std::int32_t>(target);
  }
  return mapi::S_OK;
}

mapi::HRESULT RowTable::QueryRows(std::int32_t rowCount, mapi::ULONG /*flags*/,
                                  mapi::RowSet& rows) {
  rows.clear();
  if (rowCount <= 0) {
    return mapi::MAPI_E_INVALID_PARAMETER;
  }
  while (m_position < m_view.size() && rows.size() < static_cast<std::size_t>(rowCount)) {
    mapi::PropRow row;
    // A missing column comes back as a PT_ERROR value in the row, so the warning ReadProps returns
    // is not needed.
    ReadProps(*m_view[m_position++], m_columns, m_charset, row);
    rows.push_back(std::move(row));
  }
  return mapi::S_OK;
}

bool RowTable::Matches(const PropBag& row, const mapi::ContentRestriction& restriction) const {
  const mapi::PropValue& wanted = restriction.value;
  std::string pattern;
  // A binary pattern matches only a value whose bytes are exactly equal.
  if (const auto* bytes = std::get_if<mapi::Binary>(&wanted.data)) {
    pattern.assign(bytes->begin(), bytes->end());
    const auto value = row.Bytes(wanted.tag);
    if (!value) {
      return false;
    }
    return *value == pattern;
  }
  // The wanted value goes into a bag of its own so it is converted to UTF-8 the same way as the
  // row's value.
  PropBag wantedBag;
  wantedBag.Set(wanted);
  const auto wantedText = wantedBag.Utf8(wanted.tag, m_charset);
  const auto value = row.Utf8(wanted.tag, m_charset);
  if (!wantedText || !value) {
    return false;
  }
  const bool ignoreCase = (restriction.fuzzyLevel & mapi::FL_IGNORECASE) != 0;
  const std::string text = ignoreCase ? platform::ToLowerAscii(*value) : *value;
  pattern = ignoreCase ? platform::ToLowerAscii(*wantedText) : *wantedText;
  // The low 16 bits choose how to compare and the high ones hold flags such as ignore-case; with
  // FL_PREFIX and FL_IGNORECASE, "re:" matches "RE: lunch".
  switch (restriction.fuzzyLevel & 0xFFFF) {
    case mapi::FL_SUBSTRING:
      return text.find(pattern) != std::string::npos;
    case mapi::FL_PREFIX:
      return text.starts_with(pattern);
    default:
      return text == pattern;
  }
}

mapi::HRESULT RowTable::Restrict(const mapi::ContentRestriction* restriction,
                                 mapi::ULONG /*flags*/) {
  m_view.clear();
  for (const PropBag& row : m_all) {
    if (restriction == nullptr || Matches(row, *restriction)) {
      m_view.push_back(&row);
    }
  }
  m_position = 0;
  return mapi::S_OK;
}

}  // namespace qlx::providers::maildir
