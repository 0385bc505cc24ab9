#include "platform/process.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace qlx::platform {

int CurrentProcessId() {
  return static_cast<int>(::getpid());
}

std::optional<std::uint64_t> ProcessStartTime(int pid) {
  if (pid <= 0)
    return std::nullopt;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  if (!in)
    return std::nullopt;
  const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The command name (field 2) is in parentheses and may itself hold spaces and ')': the
  // fields are counted from after its last ')', which is followed by field 3.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos)
    return std::nullopt;
  std::size_t position = close + 1;
  for (int field = 3; field < 22; ++field) {
    position = stat.find(' ', position + 1);
    if (position == std::string::npos)
      return std::nullopt;
  }
  const char* first = stat.data() + position + 1;
  const char* last = stat.data() + stat.size();
  std::uint64_t start = 0;
  const auto [end, error] = std::from_chars(first, last, start);
  if (error != std::errc() || end == first)
    return std::nullopt;
  return start;
}

}  // namespace qlx::platform
