#pragma once

// The user's locale as the C library sees it (LC_TIME, LC_CTYPE): month names, letter
// case and the time-of-day format.

#include <optional>
#include <string>
#include <string_view>

namespace qlx::platform {

/// The locale's abbreviated name of `month` (1-12) in the locale's codeset; empty
/// for a month out of range.
std::string ShortMonthName(int month);

/// Upper-cases text with the locale's rules, character by character in the locale's
/// codeset. Bytes that do not form a character there are ASCII upper-cased and kept.
std::string UpperCaseLocale(std::string_view text);

/// The character that separates hours, minutes and seconds in the locale's time format.
char TimeSeparator();

/// Reads a time of day written with the locale's separator: hours and minutes, optional
/// seconds, optionally followed by the locale's AM or PM text. Gives the fraction of a
/// day, or nothing when the text is no valid time.
std::optional<double> ParseLocaleTime(std::string_view text);

}  // namespace qlx::platform
