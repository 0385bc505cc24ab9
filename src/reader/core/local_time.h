#pragma once

// The current time as a local date-time.

#include "mime/mail_date_time.h"

namespace qlx::reader {

/// Now, as the machine's clock reads it in its time zone.
mime::DateTime LocalNow();

}  // namespace qlx::reader
