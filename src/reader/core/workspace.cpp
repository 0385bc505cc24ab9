#include "reader/core/workspace.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>

#include "errors/file_error.h"
#include "platform/ascii.h"
#include "platform/directory.h"
#include "platform/process.h"
#include "platform/temp_dir.h"

namespace qlx::reader {
namespace {

constexpr std::string_view kPrefix = "vwuser-";
// New names tried before giving up; a clash needs the same pid, start time and token.
constexpr int kMaxAttempts = 100;

struct Owner {
  int pid = 0;
  std::uint64_t startTime = 0;
};

// Reads one decimal field ending at `separator` (or at the end when it is '\0').
template <typename Number>
bool TakeNumber(std::string_view& text, char separator, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data())
    return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  if (separator == '\0')
    return text.empty();
  if (text.empty() || text.front() != separator)
    return false;
  text.remove_prefix(1);
  return true;
}

// The process a working directory's name points to; nothing for any other name.
std::optional<Owner> ParseWorkDirName(std::string_view name) {
  if (!name.starts_with(kPrefix))
    return std::nullopt;
  name.remove_prefix(kPrefix.size());
  Owner owner;
  if (!TakeNumber(name, '-', owner.pid) || !TakeNumber(name, '-', owner.startTime) ||
      owner.pid <= 0 || name.empty())
    return std::nullopt;
  return owner;
}

std::string RandomToken() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  std::uint64_t bits = random();
  std::string token;
  for (int i = 0; i < 12; ++i, bits >>= 4)
    token += platform::kLowerHexDigits[bits & 15];
  return token;
}

}  // namespace

std::string WorkDirName(int pid, unsigned long long startTime, std::string_view token) {
  return std::string(kPrefix) + std::to_string(pid) + "-" + std::to_string(startTime) + "-" +
         std::string(token);
}

std::vector<std::string> RemoveStaleWorkDirs(const std::string& parent) {
  std::vector<std::string> removed;
  // Without a readable process table every owner would look gone.
  if (!platform::ProcessStartTime(platform::CurrentProcessId()))
    return removed;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(parent, error)) {
    const std::string name = entry.path().filename().string();
    const std::optional<Owner> owner = ParseWorkDirName(name);
    // Only real directories: a link with a matching name is no working directory of ours.
    if (!owner || !platform::DirectoryExists(entry.path().string()))
      continue;
    // Never by name alone: the pid must still run the process that made the directory.
    if (platform::ProcessStartTime(owner->pid) == owner->startTime)
      continue;
    if (platform::RemoveDirectoryTree(entry.path().string()))
      removed.push_back(name);
  }
  return removed;
}

std::string CreateWorkDir() {
  const std::string parent = platform::GetTempDirectory();
  RemoveStaleWorkDirs(parent);
  const int pid = platform::CurrentProcessId();
  const std::uint64_t start = platform::ProcessStartTime(pid).value_or(0);
  std::string path;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    path = parent + WorkDirName(pid, start, RandomToken());
    if (!platform::PathExists(path)) {
      platform::CreateDirectory(path);
      return path;
    }
  }
  throw errors::FileError(errors::FileAction::kCreateDirectory, path, EEXIST);
}

}  // namespace qlx::reader
