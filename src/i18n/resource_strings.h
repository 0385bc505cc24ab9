#pragma once

// The program's texts written in code, loaded through the translator: by reference, by number
// from a string table, and formatted by number. Texts in code are English and UTF-8; results
// are UTF-16.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "i18n/translator.h"

namespace qlx::i18n {

// A text the code refers to by reference; it is translated when loaded.
struct ResourceString {
  std::string_view text;
};

// Texts by number.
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

// Fills `format` with `args`. Text is copied as it is; "%%" is one "%"; every other "%" starts a
// directive: "%" [index ":"] ["-"] [width] ["." precision] type.
// - index: the argument to use (counted from 0); the directives after it go on from there.
//   Without one, a directive takes the argument after the previous directive's.
// - "-" pads on the right instead of the left; width: pad with spaces to this many characters.
// - type (either case): d (signed decimal integer), u (unsigned decimal), x (upper-case hex),
//   f (fixed-point number), s (text). For d, u and x the precision is the least number of
//   digits (zeros in front); for f the digits after the point (2 without one); for s the most
//   characters kept.
// Throws std::invalid_argument "Format '...' invalid or incompatible with argument" for a
// directive without a type or without an argument left, and for a type that is unknown or
// does not fit its argument (integers for d, u, x; doubles for f; texts for s).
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
