#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qlx::cli {

// Builds one JSON document as text. Strings are message bytes: every sequence that is not
// valid UTF-8 is written with U+FFFD in its place.
class JsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view name);
  void String(std::string_view bytes);
  void Number(std::int64_t value);
  void Bool(bool value);
  void Null();

  // A key with its value, inside an object.
  void StringField(std::string_view name, std::string_view bytes);
  void NumberField(std::string_view name, std::int64_t value);

  // The document followed by a line end.
  std::string Text() const { return m_text + "\n"; }

 private:
  void BeforeValue();

  std::string m_text;
  bool m_needComma = false;
};

// The bytes as valid UTF-8: every byte that does not start a valid sequence becomes U+FFFD.
std::string ValidUtf8(std::string_view bytes);

}  // namespace qlx::cli
