/*
 * Builds JSON text piece by piece. m_needComma records whether the next value needs a separating
 * comma. Every value first passes through BeforeValue; Begin calls and Key clear the flag so the
 * first value after them gets none, and End calls set it so a following sibling does. Nesting is
 * not tracked: callers must pair Begin and End calls and put a Key before each object member.
 */
#include "cli/json_writer.h"

#include "platform/ascii.h"
#include "platform/utf.h"

namespace qlx::cli {
namespace {

// U+FFFD in its UTF-8 bytes.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

// A byte that DecodeUtf8 rejects (length 0) is replaced and decoding resumes at the next byte, so
// "a\xFFb" becomes "a", U+FFFD, "b".
std::string ValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t ignored = 0;
    const std::size_t length = platform::DecodeUtf8(bytes, i, ignored);
    if (length == 0) {
      out += kReplacement;
      ++i;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  return out;
}

void JsonWriter::BeforeValue() {
  if (m_needComma)
    m_text += ',';
  m_needComma = true;
}

void JsonWriter::BeginObject() {
  BeforeValue();
  m_text += '{';
  m_needComma = false;
}

void JsonWriter::EndObject() {
  m_text += '}';
  m_needComma = true;
}

void JsonWriter::BeginArray() {
  BeforeValue();
  m_text += '[';
  m_needComma = false;
}

void JsonWriter::EndArray() {
  m_text += ']';
  m_needComma = true;
}

// Traced for {"a":1,"b":2}: BeginObject clears the flag, so String writes "a" with no comma. The
// colon clears it again, and 1 follows directly. Number then sets it, so Key "b" is preceded by a
// comma.
void JsonWriter::Key(std::string_view name) {
  String(name);
  m_text += ':';
  m_needComma = false;
}

void JsonWriter::String(std::string_view bytes) {
  BeforeValue();
  m_text += '"';
  for (char c : ValidUtf8(bytes)) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        m_text += "\\\"";
        break;
      case '\\':
        m_text += "\\\\";
        break;
      case '\n':
        m_text += "\\n";
        break;
      case '\r':
        m_text += "\\r";
        break;
      case '\t':
        m_text += "\\t";
        break;
      default:
        if (u < 0x20) {
          m_text += "\\u00";
          m_text += platform::kLowerHexDigits[u >> 4];
          m_text += platform::kLowerHexDigits[u & 15];
        } else {
          m_text += c;
        }
    }
  }
  m_text += '"';
}

void JsonWriter::Number(std::int64_t value) {
  BeforeValue();
  m_text += std::to_string(value);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  m_text += value ? "true" : "false";
}

void JsonWriter::StringField(std::string_view name, std::string_view bytes) {
  Key(name);
  String(bytes);
}

void JsonWriter::NumberField(std::string_view name, std::int64_t value) {
  Key(name);
  Number(value);
}

void JsonWriter::Null() {
  BeforeValue();
  m_text += "null";
}

}  // namespace qlx::cli
