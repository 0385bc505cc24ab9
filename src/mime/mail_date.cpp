/*
 * Reads the loose Date header text of mail into a local DateTime. ParseMailDate first turns dashes
 * into spaces, then upper-cases each space-separated token in ASCII and tries it as a zone, a day
 * or year number, a time with two colons, a "DST" marker, or a month name, in that order. The
 * month table pairs the locale's short names with fixed rows. ParseMailDate builds it once per
 * call, and only when a token first reaches the month test. Missing fields then take defaults, and
 * the gap between the sender's zone and the machine's offset is subtracted.
 */
#include "mime/mail_date.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <stdexcept>
#include <string>

#include "mime/text_utils.h"
#include "platform/ascii.h"
#include "platform/locale.h"
#include "platform/timezone.h"

namespace qlx::mime {

namespace {

enum class Letters { Locale, Windows1252, Windows1250 };

struct MonthRow {
  Letters letters;
  std::array<std::string_view, 12> names;
};

// Rows 1-6 of the month-name table (row 0 is the locale's); non-ASCII letters are the
// bytes mail from those languages carries.
constexpr std::array<MonthRow, 6> kFixedMonthRows = {{
    {Letters::Windows1252,
     {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
    {Letters::Windows1252,
     {"jan", "f\xE9v", "mar", "avr", "mai", "jun", "jul", "ao\xFB", "sep", "oct", "nov",
      "d\xE9"
      "c"}},
    {Letters::Windows1252,
     {"jan", "fev", "mar", "avr", "mai", "jun", "jul", "aou", "sep", "oct", "nov", "dec"}},
    {Letters::Windows1252,
     {"Jan", "Feb", "Mar", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"}},
    {Letters::Windows1252,
     {"Jan", "Feb", "M\xE4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"}},
    {Letters::Windows1250,
     {"Led", "\xDAno",
      "B\xF8"
      "e",
      "Dub", "Kv\xEC",
      "\xC8"
      "en",
      "\xC8"
      "ec",
      "Srp", "Z\xE1\xF8", "\xD8\xEDj", "Lis", "Pro"}},
}};

// ASCII letters and bytes 0xE0 to 0xFE except 0xF7 move down by 32, a few other bytes map to fixed
// partners, and every other byte stays, so byte-wise upper-casing keeps a text's length.
unsigned char Upper1252(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
    return static_cast<unsigned char>(c - 32);
  }
  switch (c) {
    case 0x9A:
      return 0x8A;
    case 0x9C:
      return 0x8C;
    case 0x9E:
      return 0x8E;
    case 0xFF:
      return 0x9F;
    default:
      return c;
  }
}

unsigned char Upper1250(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
    return static_cast<unsigned char>(c - 32);
  }
  switch (c) {
    case 0x9A:
      return 0x8A;
    case 0x9C:
      return 0x8C;
    case 0x9D:
      return 0x8D;
    case 0x9E:
      return 0x8E;
    case 0x9F:
      return 0x8F;
    case 0xB3:
      return 0xA3;
    case 0xB9:
      return 0xA5;
    case 0xBA:
      return 0xAA;
    case 0xBE:
      return 0xBC;
    case 0xBF:
      return 0xAF;
    default:
      return c;
  }
}

std::string UpperCase(std::string_view text, Letters letters) {
  if (letters == Letters::Locale) {
    return platform::UpperCaseLocale(text);
  }
  std::string result(text);
  for (char& c : result) {
    const auto byte = static_cast<unsigned char>(c);
    c = static_cast<char>(letters == Letters::Windows1252 ? Upper1252(byte) : Upper1250(byte));
  }
  return result;
}

// The month-name table with every name upper-cased once, for the many tokens of one date.
class MonthNames {
 public:
  MonthNames() {
    for (int m = 0; m < 12; ++m) {
      m_names[0][m] = platform::UpperCaseLocale(platform::ShortMonthName(m + 1));
      for (std::size_t row = 0; row < kFixedMonthRows.size(); ++row) {
        m_names[row + 1][m] =
            UpperCase(kFixedMonthRows[row].names[m], kFixedMonthRows[row].letters);
      }
    }
    for (const auto& row : m_names) {
      for (const auto& name : row) {
        m_longest = std::max(m_longest, name.size());
      }
    }
  }

  // A token longer than every stored name is rejected at once. Otherwise the token is upper-cased
  // once per rule and compared whole with each row: the Windows1250 row against the Windows1250
  // form, the other fixed rows against the Windows1252 form. Months are the outer loop, so the
  // lowest month any row matches wins. For example, "mar" becomes "MAR" and gives 3.
  int Find(std::string_view text) const {
    if (text.size() > m_longest) {
      return 0;
    }
    const std::string asLocale = UpperCase(text, Letters::Locale);
    const std::string as1252 = UpperCase(text, Letters::Windows1252);
    const std::string as1250 = UpperCase(text, Letters::Windows1250);
    for (int m = 0; m < 12; ++m) {
      if (m_names[0][m] == asLocale) {
        return m + 1;
      }
      for (std::size_t row = 0; row < kFixedMonthRows.size(); ++row) {
        const std::string& token =
            kFixedMonthRows[row].letters == Letters::Windows1250 ? as1250 : as1252;
        if (m_names[row + 1][m] == token) {
          return m + 1;
        }
      }
    }
    return 0;
  }

 private:
  std::array<std::array<std::string, 12>, kFixedMonthRows.size() + 1> m_names;
  std::size_t m_longest = 0;
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A decimal integer: ASCII digits only, no sign. Large values saturate, which is still far
// beyond any valid year.
std::optional<long long> DecimalValue(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) {
    return std::nullopt;
  }
  long long value = 0;
  for (char c : text) {
    // Once the value exceeds 1,000,000,000, later digits are skipped, so "12345678901234" gives
    // 1234567890 and long long never overflows.
    value = value > 1'000'000'000 ? value : value * 10 + (c - '0');
  }
  return value;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  result.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t pos = text.find(from); pos != std::string_view::npos;
       pos = text.find(from, start)) {
    result.append(text.substr(start, pos - start));
    result.append(to);
    start = pos + from.size();
  }
  result.append(text.substr(start));
  return result;
}

// Dashes between date fields become separators; a zone offset after a space keeps its sign.
std::string NormalizeDashes(std::string_view text) {
  // The sign is parked as "#" while every other dash becomes a space: "15-Nov-1994 -0500" passes
  // through "15-Nov-1994 #0500" and "15 Nov 1994 #0500" to "15 Nov 1994 -0500".
  return ReplaceAll(ReplaceAll(ReplaceAll(text, " -", " #"), "-", " "), " #", " -");
}

// month must be 1-12 because it indexes kDays; 2000 is a leap year and 1900 is not.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

struct ZoneAbbreviation {
  std::string_view name;
  int hours;
};

// Offsets are in whole hours east of UTC and are compared exactly, so only upper-case tokens
// match.
constexpr ZoneAbbreviation kZones[] = {
    {"NZDT", 13},  {"IDLE", 12}, {"NZST", 12},  {"NZT", 12},   {"EADT", 11}, {"GST", 10},
    {"JST", 9},    {"CCT", 8},   {"WADT", 8},   {"WAST", 7},   {"ZP6", 6},   {"ZP5", 5},
    {"ZP4", 4},    {"BT", 3},    {"EET", 2},    {"MEST", 2},   {"MESZ", 2},  {"SST", 2},
    {"FST", 2},    {"CEST", 2},  {"CET", 1},    {"FWT", 1},    {"MET", 1},   {"MEWT", 1},
    {"SWT", 1},    {"UT", 0},    {"UTC", 0},    {"GMT", 0},    {"WET", 0},   {"WAT", -1},
    {"BST", -1},   {"AT", -2},   {"ADT", -3},   {"AST", -4},   {"EDT", -4},  {"EST", -5},
    {"CDT", -5},   {"CST", -6},  {"MDT", -6},   {"MST", -7},   {"PDT", -7},  {"PST", -8},
    {"YDT", -8},   {"YST", -9},  {"HDT", -9},   {"AHST", -10}, {"CAT", -10}, {"HST", -10},
    {"EAST", -10}, {"NT", -11},  {"IDLW", -12},
};

int TwoDigitValue(std::string_view text) {
  const auto value = DecimalValue(text);
  return value ? static_cast<int>(*value) : 0;
}

}  // namespace

bool ParseZoneToken(std::string_view token, int& minutes) {
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    if (token == "-0000") {
      minutes = LocalZoneOffset();
    } else if (token.size() > 4) {
      // Hours come from characters 1-2 and minutes from 3-4, so "+0530" gives 330 and "-0800"
      // gives -480; a pair that is not all digits counts as 0.
      const int value = TwoDigitValue(token.substr(1, 2)) * 60 + TwoDigitValue(token.substr(3, 2));
      minutes = token[0] == '-' ? -value : value;
    }
    return true;
  }
  for (const auto& zone : kZones) {
    if (zone.name == token) {
      minutes = zone.hours * 60;
      return true;
    }
  }
  return false;
}

int LocalZoneOffset() {
  return platform::CurrentUtcOffsetMinutes();
}

int MonthFromName(std::string_view text) {
  return MonthNames().Find(text);
}

double TimeFromText(std::string_view text) {
  std::string time(text);
  const std::size_t colon = time.rfind(':');
  // More than two characters after the last colon are cut to two, so "08:12:31.25" is parsed as
  // "08:12:31".
  if (colon != std::string::npos && time.size() - colon - 1 > 2) {
    time.resize(colon + 3);
  }
  const char separator = platform::TimeSeparator();
  std::replace(time.begin(), time.end(), ':', separator);
  return platform::ParseLocaleTime(time).value_or(-1.0);
}

DateTime ParseMailDate(std::string_view text) {
  if (text.empty()) {
    return DateTime();
  }
  const std::string normalized = NormalizeDashes(text);
  int day = 0;
  int month = 0;
  long long year = 0;
  double time = 0;
  long long zone = 0;
  std::optional<MonthNames> monthNames;

  std::string_view rest(normalized);
  while (!rest.empty()) {
    const std::size_t space = rest.find(' ');
    const std::string token = platform::ToUpperAscii(rest.substr(0, space));
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    while (!rest.empty() && rest.front() == ' ') {
      rest.remove_prefix(1);
    }

    // Many "DST" tokens can push the zone beyond int; a sign token keeps it as it is.
    if (int minutes = static_cast<int>(std::clamp<long long>(zone, INT_MIN, INT_MAX));
        ParseZoneToken(token, minutes)) {
      // minutes starts at the current zone, so a sign token too short to read, such as "+12", is
      // consumed but leaves the zone as it was.
      zone = minutes;
      continue;
    }
    const long long number = DecimalValue(token).value_or(0);
    if (number > 0) {
      // The first number below 32 is the day. A later number becomes the year only once a month is
      // known or when it is above 12, so in "15 3 2024" the 3 is taken as neither day nor year.
      if (number < 32 && day == 0) {
        day = static_cast<int>(number);
        continue;
      }
      if (year == 0 && (month != 0 || number > 12)) {
        year = number;
        // "05" (after a day) gives 2005, "94" gives 1994 and "100" gives 2000.
        if (year < 32) {
          year += 2000;
        }
        if (year < 1000) {
          year += 1900;
        }
        continue;
      }
    }
    const std::size_t firstColon = token.find(':');
    // Only a token with at least two colons is a time, so "08:12" is not read as one; an
    // unreadable time still consumes its token.
    if (firstColon != std::string::npos && token.rfind(':') > firstColon) {
      const double parsed = TimeFromText(token);
      if (parsed != -1) {
        time = parsed;
      }
      continue;
    }
    if (token == "DST") {
      zone += 60;
      continue;
    }
    if (month == 0) {
      if (!monthNames) {
        monthNames.emplace();
      }
      month = monthNames->Find(token);
    }
  }

  if (year == 0) {
    year = 1980;
  }
  if (year > 9999) {
    throw std::out_of_range("Invalid argument to date encode");
  }
  if (month == 0) {
    month = 1;
  }
  if (day == 0) {
    day = 1;
  }
  // "31 Feb 2023" becomes 28 February.
  day = std::min(day, DaysInMonth(static_cast<int>(year), month));
  double result = DateTime::FromDate(static_cast<int>(year), month, day).Days() + time;

  // d is the sender's offset minus the machine's, in minutes. Whole days come off first, since
  // division truncates toward zero, and the remainder, whose sign follows d, reaches TimeOfDay
  // with hours below 24. For example, "+0200" on a machine at UTC gives d = 120, so 08:00 becomes
  // 06:00, and "-0500" on a machine at +0100 gives d = -360, which adds six hours.
  const long long d = zone - LocalZoneOffset();
  result -= static_cast<double>(d / 1440);
  const long long r = d % 1440;
  const int shift = static_cast<int>(r < 0 ? -r : r);
  const double shiftTime = DateTime::TimeOfDay(shift / 60, shift % 60, 0);
  result -= (r > 0) ? shiftTime : (r < 0 ? -shiftTime : 0.0);
  return DateTime(result);
}

}  // namespace qlx::mime
