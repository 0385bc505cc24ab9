/*
 * Does the property work behind PropObject: writing and removing values in a row, mapping names to
 * ids in the recorder's shared table, and the text of name lists for call lines.
 */
#include "prop_object.h"

namespace qlx::outlook::testing {

void WriteProps(const Recorder& recorder, mapi::PropRow& props, const mapi::PropRow& values,
                std::vector<mapi::PropProblem>* problems) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const mapi::PropValue& value = values[i];
    mapi::HRESULT code = mapi::S_OK;
    // A configured problem for a tag wins over the type check, even for a well-formed value.
    if (const auto problem = recorder.propProblems.find(value.tag);
        problem != recorder.propProblems.end()) {
      code = problem->second;
    } else if (mapi::PropType(value.tag) == mapi::PT_UNSPECIFIED || !value.IsWellFormed()) {
      // A store cannot keep a value without a type, or one its tag's type does not describe
      // (a named property's id used before its type was set, say).
      code = mapi::MAPI_E_INVALID_TYPE;
    }
    if (code == mapi::S_OK) {
      PutValue(props, value);
    } else if (problems != nullptr) {
      // The problem's index is the value's position in the request; a value with a problem is
      // skipped while the rest are still written.
      problems->push_back({static_cast<mapi::ULONG>(i), value.tag, code});
    }
  }
}

void RemoveProps(mapi::PropRow& props, const std::vector<mapi::PropTag>& tags) {
  for (mapi::PropTag tag : tags) {
    std::erase_if(props, [tag](const mapi::PropValue& value) {
      // Matching is by id alone, so deleting a tag removes the value whatever its type.
      return mapi::PropId(value.tag) == mapi::PropId(tag);
    });
  }
}

mapi::HRESULT NamedIds(Recorder& recorder, const std::vector<mapi::MapiName>& names,
                       mapi::ULONG flags, std::vector<mapi::PropTag>& tags) {
  mapi::HRESULT result = mapi::S_OK;
  for (const mapi::MapiName& name : names) {
    const NamedProp* known = nullptr;
    for (const NamedProp& named : recorder.namedProps) {
      if (named.propertySet == name.propertySet && named.name == name.name) {
        known = &named;
      }
    }
    if (known == nullptr && (flags & mapi::MAPI_CREATE) != 0) {
      // A new id follows the table's size: with two names known, the next gets 0x8002.
      const auto id = static_cast<std::uint16_t>(0x8000 + recorder.namedProps.size());
      recorder.namedProps.push_back({name.propertySet, name.name, id});
      known = &recorder.namedProps.back();
    }
    if (known == nullptr) {
      // An unknown name without MAPI_CREATE gets an error tag and a warning result, and later
      // names are still mapped.
      tags.push_back(mapi::MakePropTag(mapi::PT_ERROR, 0));
      result = mapi::MAPI_W_ERRORS_RETURNED;
    } else {
      // Ids come back with an unspecified type, which WriteProps rejects, so callers must add a
      // type before writing.
      tags.push_back(mapi::MakePropTag(mapi::PT_UNSPECIFIED, known->id));
    }
  }
  return result;
}

std::string NamesText(const std::vector<mapi::MapiName>& names) {
  std::string out = "[";
  for (const mapi::MapiName& name : names) {
    out += (out.size() > 1 ? "," : "") + text::Name(name);
  }
  return out + "]";
}

}  // namespace qlx::outlook::testing
