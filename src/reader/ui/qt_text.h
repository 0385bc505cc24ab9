/*
 * Converts between QString and std::u16string by copying the UTF-16 code units one for one; both
 * hold the same 16-bit units.
 */
#pragma once

// QString to and from the core's UTF-16 text.

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace qlx::reader::ui {

inline QString ToQString(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string ToU16(const QString& text) {
  // The size counts UTF-16 units, not characters, so surrogate pairs are copied as two units each.
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<std::size_t>(text.size()));
}

inline QStringList ToQStringList(const std::vector<std::u16string>& lines) {
  QStringList result;
  result.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::u16string& line : lines) {
    result.append(ToQString(line));
  }
  return result;
}

}  // namespace qlx::reader::ui
