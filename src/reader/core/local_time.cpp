/*
 * Turns the system clock into a day-count DateTime, shifted by the current UTC offset.
 */
#include "reader/core/local_time.h"

#include <chrono>

#include "platform/timezone.h"

namespace qlx::reader {

namespace {

// Day 0 of the date-time scale, 30 December 1899, counted from 1 January 1970.
constexpr double kUnixEpochDay = 25569.0;
constexpr double kMillisecondsPerDay = 86'400'000.0;

}  // namespace

mime::DateTime LocalNow() {
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  const double localMilliseconds =
      static_cast<double>(sinceEpoch.count()) + platform::CurrentUtcOffsetMinutes() * 60'000.0;
  // For example, 1 January 1970 00:00 UTC at +60 minutes gives 3,600,000 / 86,400,000 = 0.0417, so
  // the result is 25569.0417.
  return mime::DateTime(kUnixEpochDay + localMilliseconds / kMillisecondsPerDay);
}

}  // namespace qlx::reader
