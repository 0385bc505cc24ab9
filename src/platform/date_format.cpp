/*
 * Formats a date or a time of day by filling a std::tm and passing the locale's D_FMT or T_FMT
 * format to strftime; a missing or empty format gives an empty string.
 */
#include "platform/date_format.h"

#include <langinfo.h>

#include <ctime>

namespace qlx::platform {
namespace {

std::string Format(const char* format, const std::tm& fields) {
  if (format == nullptr || *format == '\0')
    return {};
  char buffer[256];
  // strftime returns 0 when the result would not fit in 256 bytes, which then gives an empty
  // string.
  const std::size_t length = std::strftime(buffer, sizeof buffer, format, &fields);
  return std::string(buffer, length);
}

}  // namespace

std::string FormatShortDate(int year, int month, int day) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_isdst = -1;
  // The weekday is derived so that formats naming it stay right (Zeller's congruence).
  const int y = month < 3 ? year - 1 : year;
  const int m = month < 3 ? month + 12 : month;
  // For 1 January 2000: y=1999 and m=13, so 1+36+1999+499-19+4+6 = 2526, and 2526 % 7 = 6,
  // Saturday in tm_wday terms.
  const int weekday = (day + 13 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400 + 6) % 7;
  fields.tm_wday = weekday;
  return Format(nl_langinfo(D_FMT), fields);
}

std::string FormatLongTime(int hour, int minute, int second) {
  std::tm fields{};
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return Format(nl_langinfo(T_FMT), fields);
}

}  // namespace qlx::platform
