#pragma once

// Reading and writing the property rows of the world the way a store does.

#include <optional>

#include "world.h"

namespace qlx::outlook::testing {

// The value `tag` asks for: the exact tag, any value with its id for PT_UNSPECIFIED, and an
// 8-bit string for a UTF-16 tag (or the other way round) converted.
std::optional<mapi::PropValue> Lookup(const mapi::PropRow& row, mapi::PropTag tag);

// The values of `tags` in their order, each missing one as PT_ERROR MAPI_E_NOT_FOUND with
// MAPI_W_ERRORS_RETURNED as the result; every value of `all` when `tags` is empty.
mapi::HRESULT ReadProps(const mapi::PropRow& all, const std::vector<mapi::PropTag>& tags,
                        mapi::PropRow& values);

// `base` with the values of `row` in place of those with the same id, then the rest of `row`.
mapi::PropRow Merge(mapi::PropRow base, const mapi::PropRow& row);

// The value a committed stream leaves for `tag`: text for string tags, bytes otherwise.
mapi::PropValue FromStream(mapi::PropTag tag, const mapi::Binary& bytes);

// A row's column value against a content restriction's value (FL_FULLSTRING, FL_SUBSTRING,
// FL_PREFIX, each with FL_IGNORECASE); non-string values compare whole.
bool Matches(const mapi::PropValue& column, const mapi::PropValue& wanted, mapi::ULONG fuzzyLevel);

// The rows the world shows for its objects.
mapi::PropRow StoreProps(const StoreSpec& store);
mapi::PropRow FolderProps(const FolderSpec& folder);
mapi::PropRow MessageProps(const MessageRecord& message);
mapi::PropRow AttachmentProps(const AttachmentRecord& attachment);

}  // namespace qlx::outlook::testing
