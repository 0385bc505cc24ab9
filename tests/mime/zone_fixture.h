#pragma once

// Runs a test in a fixed time zone and restores the previous one afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace qlx::mime::testing {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* previous = std::getenv("TZ")) {
      m_previous = previous;
    }
    Set(zone);
  }
  ~ScopedTimeZone() {
    if (m_previous) {
      Set(m_previous->c_str());
    } else {
      unsetenv("TZ");
      tzset();
    }
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  static void Set(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  std::optional<std::string> m_previous;
};

// POSIX zone strings without daylight saving rules, so the offset never depends on the date.
inline constexpr const char* kUtc = "UTC0";
inline constexpr const char* kUtcPlusOne = "<+01>-1";

}  // namespace qlx::mime::testing
