/*
 * Tests the locale-dependent helpers for month names, the time separator, upper-casing and time
 * parsing, under a locale set with std::setlocale. The fixture sets every category, and TearDown
 * puts back C so no test inherits another test's locale.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace qlx::platform {
namespace {

// Runs with one locale for LC_CTYPE and LC_TIME; skips when the machine lacks it.
class LocaleTest : public ::testing::Test {
 protected:
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
  // setlocale returns null when the locale is not available, so a test can skip or fail instead of
  // running under the wrong locale.
  static bool Use(const char* name) { return std::setlocale(LC_ALL, name) != nullptr; }
};

TEST_F(LocaleTest, CLocaleNamesSeparatorAndCase) {
  ASSERT_TRUE(Use("C"));
  EXPECT_EQ(ShortMonthName(1), "Jan");
  EXPECT_EQ(ShortMonthName(12), "Dec");
  EXPECT_EQ(ShortMonthName(0), "");
  EXPECT_EQ(ShortMonthName(13), "");
  EXPECT_EQ(TimeSeparator(), ':');
  // The literal is split because \xE9c would otherwise be read as one longer hex escape; under C
  // the byte 0xE9 is left unchanged.
  EXPECT_EQ(UpperCaseLocale("d\xE9"
                            "c abc"),
            "D\xE9"
            "C ABC");
}

TEST_F(LocaleTest, Utf8LocaleUpperCasesCharacters) {
  if (!Use("C.UTF-8")) {
    GTEST_SKIP() << "no C.UTF-8 locale";
  }
  // Under UTF-8 the two bytes of é become the two bytes of É.
  EXPECT_EQ(UpperCaseLocale("d\xC3\xA9"
                            "c"),
            "D\xC3\x89"
            "C");
  // Bytes that are no character of the codeset are kept, ASCII letters still upper-cased.
  EXPECT_EQ(UpperCaseLocale("a\xE9z"), "A\xE9Z");
}

TEST_F(LocaleTest, ParseLocaleTime) {
  ASSERT_TRUE(Use("C"));
  struct Case {
    std::string text;
    double fraction;  // -1 for rejected
  };
  // Results are fractions of a day: 1:30:00 PM is 13*60+30 = 810 of 1440 minutes, that is 0.5625,
  // and 12:00 AM is midnight, 0.
  const std::vector<Case> cases = {
      {"12:00:00", 0.5}, {"6:00", 0.25},    {" 06:00:00", 0.25},
      {"12:00 AM", 0},   {"12:00 pm", 0.5}, {"1:30:00 PM", (13 * 60 + 30) / 1440.0},
      {"13:00 PM", -1},  {"23:59:60", -1},  {"10:", -1},
      {"10", -1},        {"10:00:00x", -1}, {"99999999999999999999:00", -1},
      {"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = ParseLocaleTime(c.text);
    if (c.fraction < 0) {
      EXPECT_FALSE(parsed.has_value());
    } else {
      ASSERT_TRUE(parsed.has_value());
      EXPECT_DOUBLE_EQ(*parsed, c.fraction);
    }
  }
}

}  // namespace
}  // namespace qlx::platform
