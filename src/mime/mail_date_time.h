#pragma once

// A date-time as a day count: whole days since 30 December 1899 00:00, the fraction
// being the time of day (0.5 = noon). 0 means "no date".

#include <compare>
#include <string>

namespace qlx::mime {

class DateTime {
 public:
  struct Fields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
  };

  constexpr DateTime() = default;
  constexpr explicit DateTime(double days) : m_days(days) {}

  /// Midnight of a calendar day. Throws std::out_of_range unless year is 1-9999, month 1-12
  /// and day a day of that month.
  static DateTime FromDate(int year, int month, int day);

  /// A time of day as a fraction of a day. Throws std::out_of_range unless hour < 24,
  /// minute < 60, second < 60 and millisecond < 1000 (none negative).
  static double TimeOfDay(int hour, int minute, int second, int millisecond = 0);

  constexpr double Days() const { return m_days; }

  /// Consumers treat a value not above 1 as no date.
  constexpr bool IsSet() const { return m_days > 1; }

  /// The calendar fields, rounded to the millisecond.
  Fields ToFields() const;

  /// "YYYY-MM-DDTHH:MM:SS".
  std::string ToIsoString() const;

  friend constexpr auto operator<=>(DateTime, DateTime) = default;

 private:
  double m_days = 0;
};

}  // namespace qlx::mime
