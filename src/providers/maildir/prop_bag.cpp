/*
 * Keeps an object's properties in one list where Set lets each property id appear at most once,
 * and hands values out converted to the asker's type. Find, Set and Erase match by id alone, so a
 * PT_BINARY and a PT_STRING8 tag of one id reach the same value. Get builds on Utf8 and Bytes for
 * its string conversions, and ReadProps, WriteProps and EraseProps map the MAPI property calls
 * onto a bag.
 */
#include "providers/maildir/prop_bag.h"

#include "platform/utf.h"

namespace qlx::providers::maildir {

using mapi::PropTag;
using mapi::PropValue;

// A linear search on the id, ignoring the type half of the tag.
const PropValue* PropBag::Find(PropTag tag) const {
  for (const PropValue& value : m_values) {
    if (mapi::PropId(value.tag) == mapi::PropId(tag)) {
      return &value;
    }
  }
  return nullptr;
}

void PropBag::Set(PropValue value) {
  for (PropValue& existing : m_values) {
    if (mapi::PropId(existing.tag) == mapi::PropId(value.tag)) {
      // Replacing in place keeps the value's position, which All, and so a GetProps with no tags,
      // shows.
      existing = std::move(value);
      return;
    }
  }
  m_values.push_back(std::move(value));
}

bool PropBag::Erase(PropTag tag) {
  const auto before = m_values.size();
  // Removes every value of the id; comparing the count before and after tells whether any was
  // there.
  std::erase_if(m_values, [&](const PropValue& value) {
    return mapi::PropId(value.tag) == mapi::PropId(tag);
  });
  return m_values.size() != before;
}

std::optional<std::string> PropBag::Bytes(PropTag tag) const {
  const PropValue* value = Find(tag);
  if (value == nullptr) {
    return std::nullopt;
  }
  // A wide string gives nothing here; only 8-bit text and binary count as raw bytes.
  if (const auto* text = std::get_if<std::string>(&value->data)) {
    return *text;
  }
  if (const auto* bytes = std::get_if<mapi::Binary>(&value->data)) {
    return std::string(bytes->begin(), bytes->end());
  }
  return std::nullopt;
}

std::optional<std::string> PropBag::Utf8(PropTag tag, mime::CharsetId charset) const {
  const PropValue* value = Find(tag);
  if (value == nullptr) {
    return std::nullopt;
  }
  // Wide strings are converted directly; anything else goes through Bytes and is read in
  // `charset`, so a value that is neither string nor binary yields nothing.
  if (const auto* wide = std::get_if<std::u16string>(&value->data)) {
    return platform::Utf16ToUtf8(*wide);
  }
  const auto bytes = Bytes(tag);
  if (!bytes) {
    return std::nullopt;
  }
  return mime::ConvertText(*bytes, charset, mime::kCharsetUtf8);
}

std::optional<std::int32_t> PropBag::Long(PropTag tag) const {
  const PropValue* value = Find(tag);
  if (value == nullptr) {
    return std::nullopt;
  }
  if (const auto* number = std::get_if<std::int32_t>(&value->data)) {
    return *number;
  }
  return std::nullopt;
}

bool PropBag::Bool(PropTag tag) const {
  const PropValue* value = Find(tag);
  const auto* flag = value != nullptr ? std::get_if<bool>(&value->data) : nullptr;
  return flag != nullptr && *flag;
}

std::optional<PropValue> PropBag::Get(PropTag tag, mime::CharsetId charset) const {
  const PropValue* value = Find(tag);
  if (value == nullptr) {
    return std::nullopt;
  }
  const std::uint16_t type = mapi::PropType(tag);
  // A stored value of the asked type, or any value when PT_UNSPECIFIED is asked, is returned with
  // its stored tag unchanged.
  if (type == mapi::PropType(value->tag) || type == mapi::PT_UNSPECIFIED) {
    return *value;
  }
  const bool stringish = std::holds_alternative<std::string>(value->data) ||
                         std::holds_alternative<std::u16string>(value->data) ||
                         std::holds_alternative<mapi::Binary>(value->data);
  if (!stringish) {
    return std::nullopt;
  }
  // Below, Utf8 is read for any of the three kinds and Bytes only when the value is not wide, so
  // neither result is dereferenced empty.
  const bool wide = std::holds_alternative<std::u16string>(value->data);
  switch (type) {
    case mapi::PT_UNICODE:
      return PropValue{tag, platform::Utf8ToUtf16(*Utf8(tag, charset))};
    // An 8-bit or binary value asked for as PT_STRING8 keeps its bytes, so binary HTML read as
    // PT_STRING8 gives the same bytes; a wide value is encoded into `charset`.
    case mapi::PT_STRING8:
      return PropValue{
          tag,
          wide ? mime::ConvertText(*Utf8(tag, charset), mime::kCharsetUtf8, charset) : *Bytes(tag)};
    case mapi::PT_BINARY: {
      // A wide value becomes its UTF-8 bytes; other values keep theirs.
      const std::string bytes = wide ? *Utf8(tag, charset) : *Bytes(tag);
      return PropValue{tag, mapi::Binary(bytes.begin(), bytes.end())};
    }
    default:
      return std::nullopt;
  }
}

mapi::HRESULT ReadProps(const PropBag& bag, const std::vector<PropTag>& tags,
                        mime::CharsetId charset, mapi::PropRow& values) {
  values.clear();
  // No tags means every value, in stored order and type, with no conversion.
  if (tags.empty()) {
    values = bag.All();
    return mapi::S_OK;
  }
  bool missing = false;
  for (PropTag tag : tags) {
    if (auto value = bag.Get(tag, charset)) {
      values.push_back(std::move(*value));
    } else {
      missing = true;
      // The placeholder keeps the asked id with type PT_ERROR, so the results stay aligned with
      // `tags`.
      values.push_back(PropValue{mapi::ChangePropType(tag, mapi::PT_ERROR),
                                 mapi::PropError{mapi::MAPI_E_NOT_FOUND}});
    }
  }
  return missing ? mapi::MAPI_W_ERRORS_RETURNED : mapi::S_OK;
}

mapi::HRESULT WriteProps(PropBag& bag, const mapi::PropRow& values,
                         std::vector<mapi::PropProblem>* problems) {
  if (problems != nullptr) {
    problems->clear();
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const PropValue& value = values[i];
    const std::uint16_t type = mapi::PropType(value.tag);
    // Malformed values and types that carry no data are skipped and reported with their index in
    // `values`; the call still returns S_OK.
    if (!value.IsWellFormed() || type == mapi::PT_ERROR || type == mapi::PT_UNSPECIFIED ||
        type == mapi::PT_NULL) {
      if (problems != nullptr) {
        problems->push_back({static_cast<mapi::ULONG>(i), value.tag, mapi::MAPI_E_INVALID_TYPE});
      }
      continue;
    }
    bag.Set(value);
  }
  return mapi::S_OK;
}

mapi::HRESULT EraseProps(PropBag& bag, const std::vector<PropTag>& tags,
                         std::vector<mapi::PropProblem>* problems) {
  if (problems != nullptr) {
    problems->clear();
  }
  // An absent id is no problem, so `problems` is cleared and nothing is added to it.
  for (PropTag tag : tags) {
    bag.Erase(tag);
  }
  return mapi::S_OK;
}

mime::CharsetId MessageCharset(const PropBag& bag) {
  const auto codePage = bag.Long(mapi::PR_INTERNET_CPID);
  // A missing value, one not held as a 32-bit number, or a code page of 0 or below falls back to
  // the system character set.
  return codePage && *codePage >= 1 ? mime::CharsetFromCodePage(*codePage) : mime::SystemCharset();
}

}  // namespace qlx::providers::maildir
