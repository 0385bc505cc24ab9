#pragma once

// Dates and times in the user's regional format (LC_TIME): the short date and the long time.

#include <string>

namespace qlx::platform {

/// The date in the locale's date format (nl_langinfo(D_FMT)), in the locale's codeset.
/// Years before 1900 (such as the zero day 30 December 1899) are formatted as well.
std::string FormatShortDate(int year, int month, int day);

/// The time of day in the locale's time format (nl_langinfo(T_FMT)), in the locale's codeset.
std::string FormatLongTime(int hour, int minute, int second);

}  // namespace qlx::platform
