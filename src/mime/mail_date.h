#pragma once

// Dates of mail headers ("Tue, 15 Nov 1994 08:12:31 +0200") read into local date-times.

#include <string_view>

#include "mime/mail_date_time.h"

namespace qlx::mime {

/// The date of a Date header moved from the sender's zone into the machine's local time.
/// A text without a zone token counts as UTC; missing fields take defaults (year 1980,
/// January, day 1, midnight). Empty text gives 0. Throws std::out_of_range when the year
/// is above 9999.
DateTime ParseMailDate(std::string_view text);

/// Reads a zone token: "+hhmm"/"-hhmm" (a sign and up to four characters leaves
/// `minutes` as it was, "-0000" means local time) or an upper-case abbreviation such as
/// "GMT" or "CEST". False, with `minutes` untouched, for anything else.
bool ParseZoneToken(std::string_view token, int& minutes);

/// The machine's current offset from UTC in minutes, east positive.
int LocalZoneOffset();

/// 1-12 when the whole text names a month in English, French, German, Czech or the
/// user's locale (three-letter forms, any letter case), else 0.
int MonthFromName(std::string_view text);

/// A time of day ("08:12:31", fractions of a second ignored) as a fraction of a day, or
/// -1 when the locale's time parser rejects it.
double TimeFromText(std::string_view text);

}  // namespace qlx::mime
