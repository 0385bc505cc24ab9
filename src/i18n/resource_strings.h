#pragma once

// The program's texts written in code, loaded through the translator like Windows string
// resources: by reference, by number from a string table, and formatted by number. Texts in
// code are English and UTF-8; results are UTF-16.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "i18n/translator.h"

namespace qlx::i18n {

// A text referred to by the code, the stand-in for a resource string.
struct ResourceString {
  std::string_view text;
};

// Texts by number, the stand-in for a string table.
class StringTable {
 public:
  void Add(unsigned id, std::string text);
  // The text of `id`; nothing for a number the table lacks.
  std::optional<std::string_view> Find(unsigned id) const;

 private:
  std::map<unsigned, std::string> m_texts;
};

// One argument of a formatted string: an integer, a floating-point number or a text.
using FormatArg = std::variant<std::int64_t, double, std::string>;

// Formats like Delphi's Format: "%" [index ":"] ["-"] [width] ["." precision] type, with the
// types d, u, x (upper-case hex), f, s, and "%%". Throws std::invalid_argument "Format '...'
// invalid or incompatible with argument" for a bad directive or a missing or mismatched
// argument.
std::string FormatText(std::string_view format, std::span<const FormatArg> args);

// The text, translated only on the translator's creating thread; other threads and a null
// translator get it untranslated.
std::u16string LoadResString(Translator* translator, const ResourceString& resource);

// The text of `id` (empty when missing), translated.
std::u16string LoadStr(Translator* translator, const StringTable& table, unsigned id);

// The text of `id` formatted with `args`, then translated; the format itself is not.
std::u16string FmtLoadStr(Translator* translator, const StringTable& table, unsigned id,
                          std::span<const FormatArg> args);

// The same through the translator of the process (untranslated before it is made).
std::u16string LoadResString(const ResourceString& resource);
std::u16string LoadStr(const StringTable& table, unsigned id);
std::u16string FmtLoadStr(const StringTable& table, unsigned id, std::span<const FormatArg> args);

}  // namespace qlx::i18n
