#pragma once

// The text of recorded calls: one function per kind of argument, in the format recorder.h
// describes.

#include <initializer_list>
#include <string>
#include <string_view>

#include "outlook/mapi/forms.h"

namespace qlx::outlook::testing::text {

namespace mapi = qlx::outlook::mapi;

std::string Hex(mapi::ULONG value);
std::string Bytes(const mapi::Binary& bytes);
std::string Quoted(std::string_view text);
std::string Quoted(std::u16string_view text);
std::string Iid(const mapi::IID* iid);
std::string Guid(const mapi::IID& iid);
std::string Value(const mapi::PropValue& value);
std::string Row(const mapi::PropRow& row);
std::string Rows(const std::vector<mapi::PropRow>& rows);
std::string Tags(const std::vector<mapi::PropTag>& tags);
std::string Position(const mapi::Rect* rect);
std::string Name(const mapi::MapiName& name);
// The arguments joined by commas.
std::string Join(std::initializer_list<std::string> parts);

}  // namespace qlx::outlook::testing::text
