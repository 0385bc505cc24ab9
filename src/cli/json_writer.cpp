#include "cli/json_writer.h"

namespace qlx::cli {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at bytes[i], or 0 when it is ill-formed.
std::size_t SequenceLength(std::string_view bytes, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80)
    return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0)
      low = 0xA0;
    if (lead == 0xED)
      high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0)
      low = 0x90;
    if (lead == 0xF4)
      high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > bytes.size())
    return 0;
  if (byte(i + 1) < low || byte(i + 1) > high)
    return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80)
      return 0;
  }
  return length;
}

}  // namespace

std::string ValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = SequenceLength(bytes, i);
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

void JsonWriter::Key(std::string_view name) {
  String(name);
  m_text += ':';
  m_needComma = false;
}

void JsonWriter::String(std::string_view bytes) {
  BeforeValue();
  m_text += '"';
  static constexpr char kHex[] = "0123456789abcdef";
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
          m_text += kHex[u >> 4];
          m_text += kHex[u & 15];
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

void JsonWriter::Null() {
  BeforeValue();
  m_text += "null";
}

}  // namespace qlx::cli
