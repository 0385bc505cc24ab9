#pragma once

// The machine's time zone.

namespace qlx::platform {

/// The current offset of local time from UTC in minutes, east positive, daylight saving
/// included when it is in effect now.
int CurrentUtcOffsetMinutes();

}  // namespace qlx::platform
