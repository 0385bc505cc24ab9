#pragma once

// Reads the JSON the tests' Python helpers print: one object per line whose values are strings
// or arrays of strings (printed with ensure_ascii, so escapes are the only non-ASCII).

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/utf.h"

namespace qlx::providers::maildir::testing {

struct FlatJson {
  std::map<std::string, std::string> strings;
  std::map<std::string, std::vector<std::string>> arrays;
};

class FlatJsonReader {
 public:
  explicit FlatJsonReader(std::string_view text) : m_text(text) {}

  FlatJson Object() {
    FlatJson object;
    Expect('{');
    while (Peek() != '}') {
      const std::string key = String();
      Expect(':');
      if (Peek() == '[') {
        Expect('[');
        std::vector<std::string>& values = object.arrays[key];
        while (Peek() != ']') {
          values.push_back(String());
          if (Peek() == ',') {
            Expect(',');
          }
        }
        Expect(']');
      } else {
        object.strings[key] = String();
      }
      if (Peek() == ',') {
        Expect(',');
      }
    }
    Expect('}');
    return object;
  }

 private:
  char Peek() {
    while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\n')) {
      ++m_pos;
    }
    if (m_pos >= m_text.size()) {
      throw std::runtime_error("JSON ends early");
    }
    return m_text[m_pos];
  }
  void Expect(char c) {
    if (Peek() != c) {
      throw std::runtime_error(std::string("JSON: expected ") + c);
    }
    ++m_pos;
  }
  std::string String() {
    Expect('"');
    std::u16string units;
    while (m_pos < m_text.size() && m_text[m_pos] != '"') {
      char c = m_text[m_pos++];
      if (c != '\\') {
        units += static_cast<char16_t>(c);
        continue;
      }
      // at() throws std::out_of_range if the backslash is the last byte of the text.
      c = m_text.at(m_pos++);
      switch (c) {
        case 'n':
          units += u'\n';
          break;
        case 'r':
          units += u'\r';
          break;
        case 't':
          units += u'\t';
          break;
        case 'b':
          units += u'\b';
          break;
        case 'f':
          units += u'\f';
          break;
        case 'u':
          units +=
              static_cast<char16_t>(std::stoi(std::string(m_text.substr(m_pos, 4)), nullptr, 16));
          m_pos += 4;
          break;
        default:
          units += static_cast<char16_t>(c);
      }
    }
    Expect('"');
    return platform::Utf16ToUtf8(units);
  }

  // A view of the caller's text, which must outlive the reader.
  std::string_view m_text;
  std::size_t m_pos = 0;
};

}  // namespace qlx::providers::maildir::testing
