/*
 * Converts between calendar fields and the DateTime day count anchored at 30 December 1899.
 * FromDate and TimeOfDay check their fields and return the whole-day part and the day fraction
 * separately. ToFields reverses the encoding: it rounds to the millisecond, splits off the time of
 * day and maps the days through the 1970-based civil conversions. ToIsoString formats what
 * ToFields returns.
 */
#include "mime/mail_date_time.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace qlx::mime {

namespace {

// 30 December 1899 counted from 1 January 1970.
constexpr std::int64_t kEpochOffsetDays = -25569;
constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Valid only for months 1 to 12; FromDate's || chain short-circuits on a bad month before this is
// reached.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1 January 1970 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as months 11 and 12 of the previous year, so the leap day falls at
  // the end of the shifted year. Eras are 400-year cycles of 146097 days, with floor division for
  // negative years. For January, (153*10+2)/5 = 306, the days from 1 March to 1 January.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

}  // namespace

DateTime DateTime::FromDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month)) {
    throw std::out_of_range("Invalid argument to date encode");
  }
  const std::int64_t days =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
      kEpochOffsetDays;
  return DateTime(static_cast<double>(days));
}

double DateTime::TimeOfDay(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999) {
    throw std::out_of_range("Invalid argument to time encode");
  }
  const std::int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
  return static_cast<double>(ms) / kMillisecondsPerDay;
}

DateTime::Fields DateTime::ToFields() const {
  Fields fields;
  // The 1e8 bound keeps days times 86,400,000 below 2^53, where a double still holds every whole
  // millisecond, and within std::int64_t. Beyond it, or for NaN or infinity, every field stays 0.
  if (!std::isfinite(m_days) || std::fabs(m_days) > 1e8) {
    return fields;
  }
  const auto total = static_cast<std::int64_t>(std::llround(m_days * kMillisecondsPerDay));
  std::int64_t days = total / kMillisecondsPerDay;
  std::int64_t ms = total % kMillisecondsPerDay;
  // Division truncates toward zero, so a negative remainder is moved into the previous day. For
  // example, -0.25 gives total -21,600,000, then days -1 and ms 64,800,000, which is 29 December
  // 1899 18:00.
  if (ms < 0) {
    ms += kMillisecondsPerDay;
    --days;
  }
  CivilFromDays(days + kEpochOffsetDays, fields.year, fields.month, fields.day);
  fields.millisecond = static_cast<int>(ms % 1000);
  fields.second = static_cast<int>(ms / 1000 % 60);
  fields.minute = static_cast<int>(ms / 60000 % 60);
  fields.hour = static_cast<int>(ms / 3600000);
  return fields;
}

std::string DateTime::ToIsoString() const {
  const Fields f = ToFields();
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", f.year, f.month, f.day,
                f.hour, f.minute, f.second);
  return buffer;
}

}  // namespace qlx::mime
