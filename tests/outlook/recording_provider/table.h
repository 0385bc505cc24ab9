#pragma once

// A table over rows the world gives: the store list, a folder's hierarchy and contents, a
// message's attachments. The rows are read when the table is made, on every SeekRow to the
// beginning and on every Restrict.

#include <functional>
#include <optional>

#include "object.h"

namespace qlx::outlook::testing {

class Table final : public Counted<mapi::IMAPITable> {
 public:
  using Source = std::function<mapi::RowSet()>;

  Table(Recorder& recorder, Source source);

  // Without SetColumns a row holds every value the world has for it; a column the row lacks
  // comes back as PT_ERROR MAPI_E_NOT_FOUND.
  mapi::HRESULT SetColumns(const std::vector<mapi::PropTag>& tags, mapi::ULONG flags) override;
  // BOOKMARK_BEGINNING, BOOKMARK_CURRENT (1) and BOOKMARK_END (2).
  mapi::HRESULT SeekRow(mapi::ULONG bookmark, std::int32_t rowCount,
                        std::int32_t* rowsSought) override;
  mapi::HRESULT QueryRows(std::int32_t rowCount, mapi::ULONG flags, mapi::RowSet& rows) override;
  // A null restriction lifts the one in force; either way the position goes to the beginning.
  mapi::HRESULT Restrict(const mapi::ContentRestriction* restriction, mapi::ULONG flags) override;

  std::string Describe() const override { return "table"; }

 private:
  bool Offers(const mapi::IID& iid) const override { return iid == mapi::IID_IMAPITable; }
  void Refresh();

  Source m_source;
  std::optional<std::vector<mapi::PropTag>> m_columns;
  std::optional<mapi::ContentRestriction> m_restriction;
  mapi::RowSet m_rows;
  std::size_t m_position = 0;
};

}  // namespace qlx::outlook::testing
