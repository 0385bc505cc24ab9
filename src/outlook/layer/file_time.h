#pragma once

// Date-times of MAPI properties (PT_SYSTIME): FILETIME ticks, always UTC.

#include <optional>

#include "mime/mail_date_time.h"
#include "outlook/mapi/prop_value.h"

namespace qlx::outlook {

// The UTC instant a local date-time stands for, with the time zone's offset at that date
// (daylight saving included); nothing before 1601, which FILETIME cannot hold.
std::optional<mapi::FileTime> LocalToFileTime(mime::DateTime local);

}  // namespace qlx::outlook
