#pragma once

// A table over rows fixed when it was made (stores, folders, messages, attachments): columns,
// a cursor and content restrictions. Content restrictions compare strings as UTF-8; ignoring
// case folds ASCII letters only.

#include <vector>

#include "outlook/mapi/objects.h"
#include "providers/maildir/com_object.h"
#include "providers/maildir/prop_bag.h"

namespace qlx::providers::maildir {

class RowTable final : public ComObject<mapi::IMAPITable, mapi::IID_IMAPITable> {
 public:
  // 8-bit string columns are handed out in `charset`.
  RowTable(std::vector<PropBag> rows, std::vector<mapi::PropTag> columns, mime::CharsetId charset);

  mapi::HRESULT SetColumns(const std::vector<mapi::PropTag>& tags, mapi::ULONG flags) override;
  mapi::HRESULT SeekRow(mapi::ULONG bookmark, std::int32_t rowCount,
                        std::int32_t* rowsSought) override;
  mapi::HRESULT QueryRows(std::int32_t rowCount, mapi::ULONG flags, mapi::RowSet& rows) override;
  mapi::HRESULT Restrict(const mapi::ContentRestriction* restriction, mapi::ULONG flags) override;

 private:
  bool Matches(const PropBag& row, const mapi::ContentRestriction& restriction) const;

  std::vector<PropBag> m_all;
  std::vector<const PropBag*> m_view;  // the rows the restriction lets through
  std::vector<mapi::PropTag> m_columns;
  mime::CharsetId m_charset;
  std::size_t m_position = 0;
};

}  // namespace qlx::providers::maildir
