/*
 * Tests for mail date parsing and the DateTime value it returns. ParseMailDate reads a date from
 * loose mail header text, applies the sender's zone, and gives the result in the machine zone.
 * ScopedTimeZone sets that zone for each case. A DateTime counts days from 1899-12-30 and stores
 * the time of day as a fraction of a day. The helper tests check zone tokens, month names, time
 * text and that epoch arithmetic.
 */
#include "mime/mail_date.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "zone_fixture.h"

namespace qlx::mime {
namespace {

using testing::kUtc;
using testing::kUtcPlusOne;
using testing::ScopedTimeZone;

struct DateCase {
  // A TZ string handed to ScopedTimeZone.
  const char* zone;
  std::string text;
  std::string local;  // expected ToIsoString() of the result
};

TEST(ParseMailDate, ReadsFieldsZonesAndDefaults) {
  // For the first case, 08:12:31 at +0200 is 06:12:31 UTC, and one hour more is 07:12:31 in UTC+1.
  // +0530 takes 5:30 off, so 15:04:05 becomes 09:34:05. Dates roll over across midnight both ways.
  // EST is -5 hours. CET DST adds an hour to CET's +1, so 15:04:05 becomes 13:04:05. A
  // parenthesised comment is ignored.
  const std::vector<DateCase> cases = {
      // The sender's wall clock moved into the reader's zone.
      {kUtcPlusOne, "Tue, 15 Nov 1994 08:12:31 +0200", "1994-11-15T07:12:31"},
      {kUtc, "Tue, 15 Nov 1994 08:12:31 +0200", "1994-11-15T06:12:31"},
      {kUtc, "15-Nov-1994 08:12:31 -0800", "1994-11-15T16:12:31"},
      {kUtc, "Mon, 2 Jan 2006 15:04:05 +0530", "2006-01-02T09:34:05"},
      {kUtc, "Mon, 2 Jan 2006 23:30:00 -0100", "2006-01-03T00:30:00"},
      {kUtc, "Mon, 2 Jan 2006 00:30:00 +0100", "2006-01-01T23:30:00"},
      {kUtc, "Mon, 2 Jan 2006 15:04:05 EST", "2006-01-02T20:04:05"},
      {kUtc, "Mon, 2 Jan 2006 15:04:05 CET DST", "2006-01-02T13:04:05"},
      {kUtc, "Mon, 2 Jan 2006 15:04:05 +0000 (UTC)", "2006-01-02T15:04:05"},
      // Without a zone the date counts as UTC; "-0000" means local time.
      {kUtcPlusOne, "1 Jan 2020 10:00:00", "2020-01-01T11:00:00"},
      {kUtcPlusOne, "1 Jan 2020 10:00:00 -0000", "2020-01-01T10:00:00"},
      // A sign with up to four characters is consumed and keeps the zone.
      {kUtc, "Mon, 2 Jan 2006 15:04:05 +05", "2006-01-02T15:04:05"},
      {kUtc, "Mon, 2 Jan 2006 15:04:05 EST -05", "2006-01-02T20:04:05"},
      // Years: two digits, three digits, none.
      {kUtc, "15 Nov 05 10:00:00 GMT", "2005-11-15T10:00:00"},
      {kUtc, "15 Nov 94 10:00:00 GMT", "1994-11-15T10:00:00"},
      {kUtc, "15 Nov 150 10:00:00 GMT", "2050-11-15T10:00:00"},
      {kUtc, "15 Nov 10:00:00 GMT", "1980-11-15T10:00:00"},
      {kUtc, "Jan 2 2006 10:00:00", "2006-01-02T10:00:00"},
      {kUtc, "2006 Jan 2", "2006-01-02T00:00:00"},
      // A day beyond the month is cut to its last day, leap years counted.
      {kUtc, "31 Feb 2004 10:00:00 GMT", "2004-02-29T10:00:00"},
      {kUtc, "31 Feb 2003 10:00:00 GMT", "2003-02-28T10:00:00"},
      {kUtc, "31 Apr 2003", "2003-04-30T00:00:00"},
      // Times: without seconds no time, fractions dropped, out of range rejected.
      {kUtc, "1 Jan 2020 10:30 GMT", "2020-01-01T00:00:00"},
      {kUtc, "2 Jan 2006 08:12:31.250 GMT", "2006-01-02T08:12:31"},
      {kUtc, "2 Jan 2006 25:00:00 GMT", "2006-01-02T00:00:00"},
      {kUtc, "2 Jan 2006 08:00:00 09:30:00", "2006-01-02T09:30:00"},
      // A month name must be the whole token; comments and day names are ignored.
      {kUtc, "Tue, 15 Nov, 1994", "1994-01-15T00:00:00"},
      {kUtc, "(Tuesday) 15 Nov 1994", "1994-11-15T00:00:00"},
      {kUtc, "nonsense", "1980-01-01T00:00:00"},
      // Month names of other languages, as Windows-1252 and Windows-1250 bytes.
      {kUtc,
       "2 d\xE9"
       "c 2006",
       "2006-12-02T00:00:00"},
      {kUtc,
       "2 D\xC9"
       "C 2006",
       "2006-12-02T00:00:00"},
      {kUtc, "2 ao\xFB 2006", "2006-08-02T00:00:00"},
      {kUtc, "2 M\xE4r 2006", "2006-03-02T00:00:00"},
      {kUtc, "2 Okt 2006", "2006-10-02T00:00:00"},
      {kUtc, "2 \xDAno 2006", "2006-02-02T00:00:00"},
      {kUtc, "2 \xFAno 2006", "2006-02-02T00:00:00"},
      {kUtc,
       "2 \xC8"
       "ec 2006",
       "2006-07-02T00:00:00"},
      {kUtc, "2 \xD8\xEDj 2006", "2006-10-02T00:00:00"},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.text + " in " + c.zone);
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(ParseMailDate(c.text).ToIsoString(), c.local);
  }
}

// An empty text gives a DateTime that is not set, unlike "nonsense", which gives 1980-01-01.
TEST(ParseMailDate, EmptyTextGivesNoDate) {
  EXPECT_EQ(ParseMailDate("").Days(), 0);
  EXPECT_FALSE(ParseMailDate("").IsSet());
}

TEST(ParseMailDate, YearBeyond9999Throws) {
  ScopedTimeZone zone(kUtc);
  // A year above 9999 throws, including one with too many digits for an int. 9999-12-31 23:59:59
  // is still accepted.
  EXPECT_THROW(ParseMailDate("1 Jan 10000"), std::out_of_range);
  EXPECT_THROW(ParseMailDate("1 Jan 99999999999999999999999"), std::out_of_range);
  EXPECT_NO_THROW(ParseMailDate("31 Dec 9999 23:59:59 GMT"));
}

TEST(ParseZoneToken, OffsetsAbbreviationsAndRejections) {
  ScopedTimeZone zone(kUtcPlusOne);
  struct Case {
    std::string token;
    bool consumed;
    // Starts each case at 999, so a value left unchanged shows the token did not set the offset.
    int minutes;  // 999 = left unchanged
  };
  const std::vector<Case> cases = {
      {"+0530", true, 330}, {"-0800", true, -480}, {"+053099", true, 330}, {"+0a30", true, 30},
      {"-0000", true, 60},  {"+0000", true, 0},    {"+05", true, 999},     {"-", true, 999},
      {"GMT", true, 0},     {"CEST", true, 120},   {"NZDT", true, 780},    {"IDLW", true, -720},
      {"PST", true, -480},  {"gmt", false, 999},   {"XYZ", false, 999},    {"", false, 999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    int minutes = 999;
    EXPECT_EQ(ParseZoneToken(c.token, minutes), c.consumed);
    EXPECT_EQ(minutes, c.minutes);
  }
}

TEST(LocalZoneOffset, FollowsTheMachineZone) {
  {
    ScopedTimeZone zone(kUtcPlusOne);
    EXPECT_EQ(LocalZoneOffset(), 60);
  }
  {
    // In a POSIX TZ string the offset counts west of UTC, so 3:30 means 3 hours 30 minutes behind
    // and gives -210 minutes.
    ScopedTimeZone zone("<-0330>3:30");
    EXPECT_EQ(LocalZoneOffset(), -210);
  }
}

TEST(MonthFromName, EveryRowAnyCaseWholeTokenOnly) {
  struct Case {
    std::string text;
    int month;
  };
  // The result is 1 to 12, or 0 when nothing matches. The match ignores case, accented capitals
  // included. The whole token must be a name, so a trailing comma, an extra letter, digits or an
  // empty token give 0.
  const std::vector<Case> cases = {
      {"Jan", 1},
      {"DEC", 12},
      {"may", 5},
      {"f\xE9v", 2},
      {"F\xC9V", 2},
      {"fev", 2},
      {"AOU", 8},
      {"Mai", 5},
      {"OKT", 10},
      {"dez", 12},
      {"m\xE4r", 3},
      {"M\xC4R", 3},
      {"Led", 1},
      {"B\xF8"
       "e",
       3},
      {"KV\xCC", 5},
      {"\xE8"
       "en",
       6},
      {"z\xE1\xF8", 9},
      {"PRO", 12},
      {"Nov,", 0},
      {"Janu", 0},
      {"", 0},
      {"13", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MonthFromName(c.text), c.month);
  }
}

TEST(TimeFromText, ReadsTimesAndRejectsOthers) {
  struct Case {
    std::string text;
    double expected;
  };
  // The result is a fraction of a day, so 08:12:31 gives 29551 / 86400, and -1 marks rejected
  // text. Hours and minutes alone are accepted, so 12:00 gives 0.5. Single-digit fields are
  // allowed and fractional seconds are dropped. Hour 24, minute 60, letters and a trailing colon
  // are rejected.
  const std::vector<Case> cases = {
      {"08:12:31", (8 * 3600 + 12 * 60 + 31) / 86400.0},
      {"08:12:31.250", (8 * 3600 + 12 * 60 + 31) / 86400.0},
      {"8:5:3", (8 * 3600 + 5 * 60 + 3) / 86400.0},
      {"23:59:59", (23 * 3600 + 59 * 60 + 59) / 86400.0},
      {"12:00", 0.5},
      {"24:00:00", -1},
      {"10:60:00", -1},
      {"ab:cd:ef", -1},
      {"10:30:", -1},
      {"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(TimeFromText(c.text), c.expected);
  }
}

TEST(DateTime, DayCountsFromThe1899Epoch) {
  // Day 0 is 1899-12-30, so 1900-01-01 is day 2 and earlier dates are negative. The fraction .75
  // of a day is 18:00. ToFields returns every field, the milliseconds included.
  EXPECT_EQ(DateTime::FromDate(1899, 12, 30).Days(), 0);
  EXPECT_EQ(DateTime::FromDate(1900, 1, 1).Days(), 2);
  EXPECT_EQ(DateTime::FromDate(2000, 1, 1).Days(), 36526);
  EXPECT_EQ(DateTime::FromDate(1899, 12, 29).Days(), -1);
  EXPECT_DOUBLE_EQ(DateTime::TimeOfDay(12, 0, 0), 0.5);
  EXPECT_EQ(DateTime(36526.75).ToIsoString(), "2000-01-01T18:00:00");
  EXPECT_EQ(DateTime().ToIsoString(), "1899-12-30T00:00:00");
  const DateTime::Fields f =
      DateTime(DateTime::FromDate(2024, 2, 29).Days() + DateTime::TimeOfDay(23, 59, 59, 999))
          .ToFields();
  EXPECT_EQ(f.year, 2024);
  EXPECT_EQ(f.month, 2);
  EXPECT_EQ(f.day, 29);
  EXPECT_EQ(f.hour, 23);
  EXPECT_EQ(f.minute, 59);
  EXPECT_EQ(f.second, 59);
  EXPECT_EQ(f.millisecond, 999);
}

TEST(DateTime, RejectsInvalidFields) {
  // FromDate accepts years 1 to 9999 and real days only, so 2001-02-29 throws. TimeOfDay rejects
  // hour 24 and minute 60.
  EXPECT_THROW(DateTime::FromDate(10000, 1, 1), std::out_of_range);
  EXPECT_THROW(DateTime::FromDate(0, 1, 1), std::out_of_range);
  EXPECT_THROW(DateTime::FromDate(2001, 2, 29), std::out_of_range);
  EXPECT_THROW(DateTime::FromDate(2001, 13, 1), std::out_of_range);
  EXPECT_THROW(DateTime::TimeOfDay(24, 0, 0), std::out_of_range);
  EXPECT_THROW(DateTime::TimeOfDay(0, 60, 0), std::out_of_range);
}

}  // namespace
}  // namespace qlx::mime
