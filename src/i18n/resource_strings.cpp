/*
 * Turns English UTF-8 texts from code into UTF-16 results through a Translator: a text by
 * reference, a numbered text from a StringTable, or a numbered format filled by FormatText.
 * FormatText walks the format once, parses each directive into a Directive, checks that the
 * argument's variant alternative matches the type, then hands it to FormatOne, which builds digits
 * or text with snprintf and pads them with Pad. The overloads without a translator forward to
 * ProcessTranslator(), which is null until the process translator is made.
 */
#include "i18n/resource_strings.h"

#include <cinttypes>
#include <cstdio>
#include <stdexcept>

#include "platform/utf.h"

namespace qlx::i18n {

namespace {

// A null translator leaves the text untranslated; it is only converted from UTF-8 to UTF-16.
std::u16string Translated(Translator* translator, std::string_view text) {
  const std::u16string wide = platform::Utf8ToUtf16(text);
  return translator ? translator->Translate(wide) : wide;
}

// In width and precision, -1 means the format gave none; type is the lower-cased type letter.
struct Directive {
  bool leftAlign = false;
  int width = -1;
  int precision = -1;
  char type = 0;
};

// Reads a run of digits; saturates, since a width beyond a few thousand is nonsense anyway.
int ReadNumber(std::string_view format, std::size_t& pos) {
  int value = 0;
  while (pos < format.size() && format[pos] >= '0' && format[pos] <= '9') {
    // Once the value passes 100000 it stops growing, but the digits are still consumed, so long
    // runs cannot overflow int.
    value = value > 100000 ? value : value * 10 + (format[pos] - '0');
    ++pos;
  }
  return value;
}

std::string Pad(std::string text, const Directive& directive) {
  // Width is compared with the byte count of the UTF-8 text; e.g. "ab" with width 4 becomes "
  // ab", or "ab  " when left-aligned.
  if (directive.width > 0 && text.size() < static_cast<std::size_t>(directive.width)) {
    const std::string fill(directive.width - text.size(), ' ');
    text = directive.leftAlign ? text + fill : fill + text;
  }
  return text;
}

std::string Printf(const char* format, auto value) {
  // snprintf returns the full length even when it cuts the output, so a result too long for 512
  // bytes is formatted again into a string of exactly that length plus the terminator.
  char buffer[512];
  const int length = std::snprintf(buffer, sizeof buffer, format, value);
  if (length < 0) {
    return {};
  }
  if (static_cast<std::size_t>(length) < sizeof buffer) {
    return std::string(buffer, length);
  }
  std::string big(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(big.data(), big.size(), format, value);
  big.resize(length);
  return big;
}

std::string FormatOne(const Directive& directive, const FormatArg& arg) {
  const int precision = directive.precision;
  switch (directive.type) {
    case 'd':
    case 'u':
    case 'x': {
      const auto* number = std::get_if<std::int64_t>(&arg);
      if (!number) {
        return {};
      }
      std::string digits;
      if (directive.type == 'x') {
        // A negative number shows as its 64-bit two's complement: -1 gives FFFFFFFFFFFFFFFF with x
        // and 18446744073709551615 with u.
        digits = Printf("%" PRIX64, static_cast<std::uint64_t>(*number));
      } else if (directive.type == 'u') {
        digits = Printf("%" PRIu64, static_cast<std::uint64_t>(*number));
      } else {
        // The magnitude is taken in unsigned arithmetic, so even the most negative int64 gets its
        // digits.
        digits = Printf("%" PRIu64, *number < 0 ? 0 - static_cast<std::uint64_t>(*number)
                                                : static_cast<std::uint64_t>(*number));
      }
      // The precision is the least number of digits.
      if (precision > 0 && digits.size() < static_cast<std::size_t>(precision)) {
        // Zeros go in before the sign, so precision counts digits only: -5 with %.3d gives "-005".
        digits.insert(0, precision - digits.size(), '0');
      }
      if (directive.type == 'd' && *number < 0) {
        digits.insert(0, 1, '-');
      }
      return Pad(digits, directive);
    }
    case 'f': {
      const auto* number = std::get_if<double>(&arg);
      if (!number) {
        return {};
      }
      // The precision is spliced into a fresh printf format; with none, 2 is used, so 3.14159 with
      // %6f gives "  3.14".
      return Pad(
          Printf(("%." + std::to_string(precision < 0 ? 2 : precision) + "f").c_str(), *number),
          directive);
    }
    case 's': {
      const auto* text = std::get_if<std::string>(&arg);
      if (!text) {
        return {};
      }
      std::string value = *text;
      // Precision cuts to that many bytes: "abcdef" with %.3s gives "abc".
      if (precision >= 0 && value.size() > static_cast<std::size_t>(precision)) {
        value.resize(precision);
      }
      return Pad(value, directive);
    }
    default:
      return {};
  }
}

}  // namespace

void StringTable::Add(unsigned id, std::string text) {
  m_texts[id] = std::move(text);
}

std::optional<std::string_view> StringTable::Find(unsigned id) const {
  const auto it = m_texts.find(id);
  if (it == m_texts.end()) {
    return std::nullopt;
  }
  // The view points into the table's own string and stays valid until that id is added again or
  // the table is destroyed.
  return it->second;
}

std::string FormatText(std::string_view format, std::span<const FormatArg> args) {
  const auto invalid = [format] {
    return std::invalid_argument("Format '" + std::string(format) +
                                 "' invalid or incompatible with argument");
  };
  std::string out;
  // next is the argument the following directive takes; an explicit index resets it.
  std::size_t next = 0;
  std::size_t pos = 0;
  while (pos < format.size()) {
    const char c = format[pos++];
    if (c != '%') {
      out.push_back(c);
      continue;
    }
    if (pos < format.size() && format[pos] == '%') {
      out.push_back('%');
      ++pos;
      continue;
    }
    Directive directive;
    std::size_t start = pos;
    // Digits followed by ':' are an argument index; otherwise the position rewinds and the same
    // digits are read again as the width. In "%1:-4d" the index is 1 and the width 4; in "%4d" the
    // 4 is the width.
    const int first = ReadNumber(format, pos);
    if (pos < format.size() && format[pos] == ':' && pos > start) {
      next = static_cast<std::size_t>(first);
      ++pos;
      start = pos;
    } else {
      pos = start;
    }
    if (pos < format.size() && format[pos] == '-') {
      directive.leftAlign = true;
      ++pos;
    }
    start = pos;
    const int width = ReadNumber(format, pos);
    if (pos > start) {
      directive.width = width;
    }
    if (pos < format.size() && format[pos] == '.') {
      ++pos;
      directive.precision = ReadNumber(format, pos);
    }
    if (pos >= format.size() || next >= args.size()) {
      throw invalid();
    }
    // Setting bit 0x20 lower-cases an ASCII letter, so D and d are the same type.
    directive.type = static_cast<char>(format[pos] | 0x20);
    ++pos;
    const FormatArg& arg = args[next++];
    // The alternative must match exactly: an int64 for f or a double for d is rejected, not
    // converted.
    const bool fits = (directive.type == 'd' || directive.type == 'u' || directive.type == 'x')
                          ? std::holds_alternative<std::int64_t>(arg)
                      : directive.type == 'f' ? std::holds_alternative<double>(arg)
                      : directive.type == 's' ? std::holds_alternative<std::string>(arg)
                                              : false;
    if (!fits) {
      throw invalid();
    }
    // E.g. "%5.1f%%" with 3.14159 gives "  3.1%", and "%1:s %0:s" with "a", "b" gives "b a".
    out += FormatOne(directive, arg);
  }
  return out;
}

std::u16string LoadResString(Translator* translator, const ResourceString& resource) {
  // On any thread but the creating one the translator is not consulted at all.
  if (translator && !translator->IsCreatingThread()) {
    return platform::Utf8ToUtf16(resource.text);
  }
  return Translated(translator, resource.text);
}

std::u16string LoadStr(Translator* translator, const StringTable& table, unsigned id) {
  return Translated(translator, table.Find(id).value_or(std::string_view()));
}

std::u16string FmtLoadStr(Translator* translator, const StringTable& table, unsigned id,
                          std::span<const FormatArg> args) {
  // A missing id gives an empty format and so an empty result, which Translate returns unchanged
  // because the empty id is never looked up.
  return Translated(translator, FormatText(table.Find(id).value_or(std::string_view()), args));
}

std::u16string LoadResString(const ResourceString& resource) {
  return LoadResString(ProcessTranslator(), resource);
}

std::u16string LoadStr(const StringTable& table, unsigned id) {
  return LoadStr(ProcessTranslator(), table, id);
}

std::u16string FmtLoadStr(const StringTable& table, unsigned id, std::span<const FormatArg> args) {
  return FmtLoadStr(ProcessTranslator(), table, id, args);
}

}  // namespace qlx::i18n
