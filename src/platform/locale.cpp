/*
 * Wraps the C library's current locale for month abbreviations, upper-casing and times of day.
 * ParseLocaleTime asks TimeSeparator for the separator found in the locale's T_FMT, reads numbers
 * with ReadNumber and matches the locale's AM and PM strings, so each result follows whatever
 * locale is set at the moment of the call.
 */
#include "platform/locale.h"

#include <langinfo.h>

#include <climits>
#include <cwchar>
#include <cwctype>

#include "platform/ascii.h"

namespace qlx::platform {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads a run of ASCII digits at `pos`; nothing when there is none. Saturates instead of
// overflowing, which still fails the range checks of a time.
std::optional<int> ReadNumber(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  int value = 0;
  while (pos < text.size() && IsDigit(text[pos])) {
    // Once the value passes 100000 it stops growing, so the largest result is 1000009 and the int
    // never overflows.
    value = value > 100000 ? value : value * 10 + (text[pos] - '0');
    ++pos;
  }
  if (pos == start) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::string ShortMonthName(int month) {
  if (month < 1 || month > 12) {
    return {};
  }
  // The item is taken as an offset from ABMON_1: month 3 asks for ABMON_1 + 2.
  const char* name = nl_langinfo(static_cast<nl_item>(ABMON_1 + month - 1));
  return name ? std::string(name) : std::string();
}

std::string UpperCaseLocale(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  std::mbstate_t in{};
  std::size_t pos = 0;
  while (pos < text.size()) {
    wchar_t wc = 0;
    const std::size_t used = std::mbrtowc(&wc, text.data() + pos, text.size() - pos, &in);
    // A null character, an invalid byte or an incomplete sequence resets the shift state and
    // passes one byte through, so conversion resumes at the next byte.
    if (used == 0 || used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
      in = std::mbstate_t{};
      result.push_back(ToUpperAscii(text[pos]));
      ++pos;
      continue;
    }
    char buffer[MB_LEN_MAX];
    std::mbstate_t out{};
    const std::size_t written =
        std::wcrtomb(buffer, static_cast<wchar_t>(std::towupper(static_cast<wint_t>(wc))), &out);
    // When the upper-case character has no encoding in the codeset, the original bytes of the
    // character are kept.
    if (written == static_cast<std::size_t>(-1)) {
      result.append(text.substr(pos, used));
    } else {
      result.append(buffer, written);
    }
    pos += used;
  }
  return result;
}

char TimeSeparator() {
  const char* format = nl_langinfo(T_FMT);
  // Skips each conversion together with its flags and returns the first literal that is not a
  // space: "%H:%M:%S" gives ':', and a format with no such literal falls back to ':'.
  for (const char* p = format; p && *p; ++p) {
    if (*p == '%') {
      ++p;
      while (*p == 'E' || *p == 'O' || *p == '-' || *p == '_' || *p == '0' || *p == '^' ||
             *p == '#') {
        ++p;
      }
      if (!*p) {
        break;
      }
      continue;
    }
    if (*p != ' ') {
      return *p;
    }
  }
  return ':';
}

std::optional<double> ParseLocaleTime(std::string_view text) {
  const char separator = TimeSeparator();
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') {
    ++pos;
  }
  const auto hours = ReadNumber(text, pos);
  if (!hours || pos >= text.size() || text[pos] != separator) {
    return std::nullopt;
  }
  ++pos;
  const auto minutes = ReadNumber(text, pos);
  if (!minutes) {
    return std::nullopt;
  }
  int seconds = 0;
  if (pos < text.size() && text[pos] == separator) {
    ++pos;
    const auto read = ReadNumber(text, pos);
    if (!read) {
      return std::nullopt;
    }
    seconds = *read;
  }
  while (pos < text.size() && text[pos] == ' ') {
    ++pos;
  }
  int hour = *hours;
  const std::string_view suffix = text.substr(pos);
  if (!suffix.empty()) {
    const char* am = nl_langinfo(AM_STR);
    const char* pm = nl_langinfo(PM_STR);
    const bool isAm = am && *am && EqualsIgnoringAsciiCase(suffix, am);
    const bool isPm = pm && *pm && EqualsIgnoringAsciiCase(suffix, pm);
    // A suffix needs a 12-hour value; 12 maps to 0 or 12, so "12 AM" is hour 0 and "7:30 PM" is
    // hour 19.
    if ((!isAm && !isPm) || hour < 1 || hour > 12) {
      return std::nullopt;
    }
    hour = (hour % 12) + (isPm ? 12 : 0);
  }
  if (hour > 23 || *minutes > 59 || seconds > 59) {
    return std::nullopt;
  }
  // "7:30 PM" gives (19 * 3600 + 30 * 60) / 86400 = 70200 / 86400 = 0.8125.
  return (hour * 3600.0 + *minutes * 60.0 + seconds) / 86400.0;
}

}  // namespace qlx::platform
