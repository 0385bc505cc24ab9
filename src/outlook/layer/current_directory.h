#pragma once

// Keeps the process's current directory across a call into the MAPI provider, which may
// change it while it loads or logs on.

#include <filesystem>
#include <system_error>

namespace qlx::outlook {

class CurrentDirectoryKeeper {
 public:
  CurrentDirectoryKeeper() : m_saved(std::filesystem::current_path(m_error)) {}
  ~CurrentDirectoryKeeper() {
    if (!m_error) {
      std::error_code ignored;
      std::filesystem::current_path(m_saved, ignored);
    }
  }
  CurrentDirectoryKeeper(const CurrentDirectoryKeeper&) = delete;
  CurrentDirectoryKeeper& operator=(const CurrentDirectoryKeeper&) = delete;

 private:
  std::error_code m_error;
  std::filesystem::path m_saved;
};

}  // namespace qlx::outlook
