/*
 * Serves an IMAPITable over rows pulled from the Source callback, keeping a filtered snapshot in
 * m_rows and a cursor m_position into it. Refresh is the only place rows are read. The
 * constructor, SeekRow to the beginning and Restrict call it; it drops rows that fail the content
 * restriction and puts the cursor back to 0. Each public call first logs itself through Record. A
 * failing result Record hands back returns before any state changes, while an injected success or
 * warning is returned in place of S_OK after the real work. QueryRows projects rows through the
 * columns from SetColumns when any were set.
 */
#include "table.h"

#include <algorithm>

#include "prop_rows.h"

namespace qlx::outlook::testing {

namespace {

// Bookmark values SeekRow accepts besides BOOKMARK_BEGINNING, as the header lists them; any other
// bookmark gets MAPI_E_INVALID_BOOKMARK after the call has been logged.
constexpr mapi::ULONG kBookmarkCurrent = 1;
constexpr mapi::ULONG kBookmarkEnd = 2;

}  // namespace

Table::Table(Recorder& recorder, Source source)
    : Counted(recorder, "IMAPITable"), m_source(std::move(source)) {
  // Rows are read here once, so QueryRows works before any SeekRow or Restrict; later changes to
  // the world are seen only after one of those refreshes.
  Refresh();
}

void Table::Refresh() {
  m_rows.clear();
  for (mapi::PropRow& row : m_source()) {
    if (!m_restriction) {
      m_rows.push_back(std::move(row));
      continue;
    }
    // A row without the restricted column is dropped whatever the fuzzy level; kept rows are moved
    // out of the source's temporary RowSet.
    const std::optional<mapi::PropValue> column = Lookup(row, m_restriction->value.tag);
    if (column && Matches(*column, m_restriction->value, m_restriction->fuzzyLevel)) {
      m_rows.push_back(std::move(row));
    }
  }
  m_position = 0;
}

mapi::HRESULT Table::SetColumns(const std::vector<mapi::PropTag>& tags, mapi::ULONG flags) {
  const auto injected = Record("SetColumns", text::Join({text::Tags(tags), text::Hex(flags)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  m_columns = tags;
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT Table::SeekRow(mapi::ULONG bookmark, std::int32_t rowCount,
                             std::int32_t* rowsSought) {
  if (rowsSought != nullptr) {
    *rowsSought = 0;
  }
  // rowsSought is zeroed first, so an injected failure or a bad bookmark leaves it at 0.
  const auto injected =
      Record("SeekRow", text::Join({std::to_string(bookmark), std::to_string(rowCount)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  // Worked in 64 bits so position plus a negative count cannot wrap: at position 3 with
  // BOOKMARK_CURRENT and -5 the target clamps to 0 and rowsSought is -3; from the beginning with
  // 10 over 12 rows it is 10.
  std::int64_t start = static_cast<std::int64_t>(m_position);
  if (bookmark == BOOKMARK_BEGINNING) {
    // Refresh also rereads the world, so folders or messages added since the table was made appear
    // from here on.
    Refresh();
    start = 0;
  } else if (bookmark == kBookmarkEnd) {
    start = static_cast<std::int64_t>(m_rows.size());
  } else if (bookmark != kBookmarkCurrent) {
    return mapi::MAPI_E_INVALID_BOOKMARK;
  }
  const std::int64_t target =
      std::clamp<std::int64_t>(start + rowCount, 0, static_cast<std::int64_t>(m_rows.size()));
  m_position = static_cast<std::size_t>(target);
  if (rowsSought != nullptr) {
    *rowsSought = static_cast<std::int32_t>(target - start);
  }
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT Table::QueryRows(std::int32_t rowCount, mapi::ULONG flags, mapi::RowSet& rows) {
  // Cleared before Record, so a failing call returns an empty set.
  rows.clear();
  const auto injected =
      Record("QueryRows", text::Join({std::to_string(rowCount), text::Hex(flags)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  // A zero or negative rowCount reads nothing, and the cursor never moves back.
  while (rowCount > 0 && m_position < m_rows.size()) {
    const mapi::PropRow& row = m_rows[m_position++];
    --rowCount;
    if (!m_columns) {
      rows.push_back(row);
      continue;
    }
    mapi::PropRow projected;
    ReadProps(row, *m_columns, projected);
    rows.push_back(std::move(projected));
  }
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT Table::Restrict(const mapi::ContentRestriction* restriction, mapi::ULONG flags) {
  const std::string described = restriction == nullptr
                                    ? "null"
                                    : "content(" + text::Hex(restriction->fuzzyLevel) + "," +
                                          text::Value(restriction->value) + ")";
  const auto injected = Record("Restrict", text::Join({described, text::Hex(flags)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  if (restriction == nullptr) {
    m_restriction.reset();
  } else {
    // Copied, so the caller's restriction need not outlive this call.
    m_restriction = *restriction;
  }
  Refresh();
  return injected.value_or(mapi::S_OK);
}

}  // namespace qlx::outlook::testing
