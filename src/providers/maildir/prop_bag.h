#pragma once

// The properties of one provider object, and how they are handed out: a value is found by its
// property id and given in the type the asker's tag names, 8-bit strings in the object's
// character set. PT_BINARY and PT_STRING8 of one id (PR_HTML and PR_BODY_HTML) are the same bytes.

#include <optional>
#include <string>
#include <vector>

#include "mime/charsets.h"
#include "outlook/mapi/prop_value.h"

namespace qlx::providers::maildir {

namespace mapi = qlx::outlook::mapi;

class PropBag {
 public:
  // The value with the id of `tag`, whatever its type.
  const mapi::PropValue* Find(mapi::PropTag tag) const;
  // Replaces any value with the same id.
  void Set(mapi::PropValue value);
  bool Erase(mapi::PropTag tag);
  const mapi::PropRow& All() const { return m_values; }

  // The value converted to the type of `tag`; nothing when absent or not convertible.
  std::optional<mapi::PropValue> Get(mapi::PropTag tag, mime::CharsetId charset) const;
  // A string, binary or 8-bit value of that id as UTF-8 (8-bit ones read in `charset`).
  std::optional<std::string> Utf8(mapi::PropTag tag, mime::CharsetId charset) const;
  // The raw bytes of a binary or 8-bit string value of that id.
  std::optional<std::string> Bytes(mapi::PropTag tag) const;
  std::optional<std::int32_t> Long(mapi::PropTag tag) const;
  // A boolean value of that id; false when absent.
  bool Bool(mapi::PropTag tag) const;

 private:
  mapi::PropRow m_values;
};

// GetProps over a bag: values in the order of `tags` (every value when `tags` is empty); a
// missing one becomes PT_ERROR MAPI_E_NOT_FOUND and the result MAPI_W_ERRORS_RETURNED.
mapi::HRESULT ReadProps(const PropBag& bag, const std::vector<mapi::PropTag>& tags,
                        mime::CharsetId charset, mapi::PropRow& values);

// SetProps into a bag: values of a well-formed kind are kept, others reported as problems.
mapi::HRESULT WriteProps(PropBag& bag, const mapi::PropRow& values,
                         std::vector<mapi::PropProblem>* problems);

// DeleteProps on a bag: the values of the tags' ids go; an absent one is no problem.
mapi::HRESULT EraseProps(PropBag& bag, const std::vector<mapi::PropTag>& tags,
                         std::vector<mapi::PropProblem>* problems);

// The character set of a message's 8-bit strings: its PR_INTERNET_CPID when that is at least 1,
// else the system character set.
mime::CharsetId MessageCharset(const PropBag& bag);

}  // namespace qlx::providers::maildir
