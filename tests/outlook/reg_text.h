#pragma once

// Values in the text of a version 5 .reg file, for tests that write registry files.

#include <string>
#include <vector>

namespace qlx::outlook::testing {

// A multi-string value: UTF-16LE, each string ended, then one more end. ASCII strings only.
inline std::string RegMultiString(const std::vector<std::string>& strings) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "hex(7):";
  auto unit = [&text](unsigned char low) {
    text += kHex[low >> 4];
    text += kHex[low & 0xF];
    text += ",00,";
  };
  for (const std::string& string : strings) {
    for (const char c : string) {
      unit(static_cast<unsigned char>(c));
    }
    unit(0);
  }
  unit(0);
  text.pop_back();
  return text;
}

}  // namespace qlx::outlook::testing
