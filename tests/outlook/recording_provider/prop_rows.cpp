/*
 * Builds and reads the property rows the recording provider shows. Each *Props function merges the
 * object's own props after the values a store would set itself. Lookup finds a value by tag and
 * falls back to the other string type with the same id. ReadProps answers tag lists through
 * Lookup, and Matches compares string values as UTF-8, so 8-bit and UTF-16 values can match each
 * other.
 */
#include "prop_rows.h"

#include <algorithm>

#include "platform/utf.h"

namespace qlx::outlook::testing {

namespace {

// What a store gives a message nobody flagged yet.
constexpr auto kNewMessageFlags =
    static_cast<std::int32_t>(mapi::MSGFLAG_READ | mapi::MSGFLAG_UNSENT);

// Folds ASCII A-Z only. UTF-8 multi-byte sequences pass unchanged, so 'É' never equals 'é' here.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return text;
}

// The value's text as UTF-8, for either string type.
std::optional<std::string> TextOf(const mapi::PropValue& value) {
  if (const auto* narrow = std::get_if<std::string>(&value.data)) {
    return *narrow;
  }
  if (const auto* wide = std::get_if<std::u16string>(&value.data)) {
    return platform::Utf16ToUtf8(*wide);
  }
  return std::nullopt;
}

}  // namespace

std::optional<mapi::PropValue> Lookup(const mapi::PropRow& row, mapi::PropTag tag) {
  if (const mapi::PropValue* found = FindValue(row, tag)) {
    return *found;
  }
  // Only string tags get a second try. Asking for 0x0037001F when the row holds 0x0037001E='Hello'
  // returns u'Hello' under 0x0037001F.
  const std::uint16_t type = mapi::PropType(tag);
  if (type != mapi::PT_STRING8 && type != mapi::PT_UNICODE) {
    return std::nullopt;
  }
  const std::uint16_t other = type == mapi::PT_STRING8 ? mapi::PT_UNICODE : mapi::PT_STRING8;
  const mapi::PropValue* found = FindValue(row, mapi::ChangePropType(tag, other));
  if (found == nullptr) {
    return std::nullopt;
  }
  // A value under the other string tag that holds no text gives an empty string.
  const std::string text = TextOf(*found).value_or("");
  if (type == mapi::PT_STRING8) {
    return mapi::PropValue{tag, text};
  }
  return mapi::PropValue{tag, platform::Utf8ToUtf16(text)};
}

mapi::HRESULT ReadProps(const mapi::PropRow& all, const std::vector<mapi::PropTag>& tags,
                        mapi::PropRow& values) {
  // With no tags, the whole row replaces `values`. Otherwise the answers are appended to what
  // `values` already holds.
  if (tags.empty()) {
    values = all;
    return mapi::S_OK;
  }
  mapi::HRESULT result = mapi::S_OK;
  for (mapi::PropTag tag : tags) {
    if (std::optional<mapi::PropValue> value = Lookup(all, tag)) {
      values.push_back(std::move(*value));
    } else {
      values.push_back(
          {mapi::ChangePropType(tag, mapi::PT_ERROR), mapi::PropError{mapi::MAPI_E_NOT_FOUND}});
      // One missing tag makes the whole call a warning, and the found values are still returned.
      result = mapi::MAPI_W_ERRORS_RETURNED;
    }
  }
  return result;
}

mapi::PropRow Merge(mapi::PropRow base, const mapi::PropRow& row) {
  for (const mapi::PropValue& value : row) {
    PutValue(base, value);
  }
  return base;
}

mapi::PropValue FromStream(mapi::PropTag tag, const mapi::Binary& bytes) {
  switch (mapi::PropType(tag)) {
    case mapi::PT_STRING8:
      return {tag, std::string(bytes.begin(), bytes.end())};
    case mapi::PT_UNICODE: {
      std::u16string text;
      // Reads little-endian UTF-16 pairs and drops an odd last byte, so {0x48,0x00,0x69,0x00,0x21}
      // gives u'Hi'.
      for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
      }
      return {tag, text};
    }
    default:
      return {tag, bytes};
  }
}

bool Matches(const mapi::PropValue& column, const mapi::PropValue& wanted, mapi::ULONG fuzzyLevel) {
  const std::optional<std::string> have = TextOf(column);
  const std::optional<std::string> want = TextOf(wanted);
  if (!have || !want) {
    // Compares the whole variant, so values of different types never match.
    return column.data == wanted.data;
  }
  const bool ignoreCase = (fuzzyLevel & mapi::FL_IGNORECASE) != 0;
  const std::string haystack = ignoreCase ? Lower(*have) : *have;
  const std::string needle = ignoreCase ? Lower(*want) : *want;
  // The low word picks the mode, and FL_IGNORECASE sits above it. FL_FULLSTRING and any unknown
  // mode mean equality. An empty needle matches any text as a substring or prefix.
  switch (fuzzyLevel & 0xFFFF) {
    case mapi::FL_SUBSTRING:
      return haystack.find(needle) != std::string::npos;
    case mapi::FL_PREFIX:
      return haystack.starts_with(needle);
    default:
      return haystack == needle;
  }
}

mapi::PropRow StoreProps(const StoreSpec& store) {
  return Merge({{mapi::PR_ENTRYID, store.entryId},
                {mapi::PR_DISPLAY_NAME, store.displayName},
                {mapi::PR_DEFAULT_STORE, store.isDefault}},
               store.props);
}

mapi::PropRow FolderProps(const FolderSpec& folder) {
  // An empty parent makes the folder its own parent.
  return Merge({{mapi::PR_ENTRYID, folder.entryId},
                {mapi::PR_DISPLAY_NAME, folder.displayName},
                {mapi::PR_PARENT_ENTRYID, folder.parent.empty() ? folder.entryId : folder.parent}},
               folder.props);
}

mapi::PropRow MessageProps(const MessageRecord& message) {
  // Status 0 and read-and-unsent flags are the defaults, and message.props are merged after them.
  return Merge({{mapi::PR_ENTRYID, message.entryId},
                {mapi::PR_PARENT_ENTRYID, message.folder},
                {mapi::PR_MSG_STATUS, std::int32_t{0}},
                {mapi::PR_MESSAGE_FLAGS, kNewMessageFlags}},
               message.props);
}

mapi::PropRow AttachmentProps(const AttachmentRecord& attachment) {
  return Merge({{mapi::PR_ATTACH_NUM, static_cast<std::int32_t>(attachment.number)}},
               attachment.props);
}

}  // namespace qlx::outlook::testing
