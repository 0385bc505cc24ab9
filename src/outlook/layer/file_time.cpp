#include "outlook/layer/file_time.h"

#include <cmath>
#include <cstdint>
#include <ctime>

namespace qlx::outlook {

namespace {

constexpr std::int64_t kTicksPerMillisecond = 10'000;
constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
// Days from 1 January 1601, where FILETIME counts from, to 30 December 1899, day 0.
constexpr std::int64_t kDay0Since1601 = 109'205;

// The local time zone's offset from UTC in milliseconds at the given local clock reading.
// The C library knows the zone's rules, so a winter date written in summer gets the winter
// offset; a reading it cannot place counts as UTC.
std::int64_t UtcOffsetAt(const mime::DateTime::Fields& fields) {
  std::tm local{};
  local.tm_year = fields.year - 1900;
  local.tm_mon = fields.month - 1;
  local.tm_mday = fields.day;
  local.tm_hour = fields.hour;
  local.tm_min = fields.minute;
  local.tm_sec = fields.second;
  local.tm_isdst = -1;
  local.tm_wday = -1;  // mktime sets it only when it succeeds
  std::mktime(&local);
  return local.tm_wday < 0 ? 0 : static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

}  // namespace

std::optional<mapi::FileTime> LocalToFileTime(mime::DateTime local) {
  const double days = local.Days();
  if (!std::isfinite(days) || std::fabs(days) > 1e8) {
    return std::nullopt;
  }
  const std::int64_t localMs =
      std::llround(days * kMillisecondsPerDay) + kDay0Since1601 * kMillisecondsPerDay;
  const std::int64_t utcMs = localMs - UtcOffsetAt(local.ToFields());
  if (utcMs < 0) {
    return std::nullopt;
  }
  return mapi::FileTime{static_cast<std::uint64_t>(utcMs) * kTicksPerMillisecond};
}

}  // namespace qlx::outlook
