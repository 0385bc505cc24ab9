/*
 * Divides tm_gmtoff, the seconds east of UTC, by 60: 19800 gives 330; failure gives 0.
 */
#include "platform/timezone.h"

#include <ctime>

namespace qlx::platform {

int CurrentUtcOffsetMinutes() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) {
    return 0;
  }
  return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace qlx::platform
