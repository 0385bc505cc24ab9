#pragma once

#include <string>

namespace qlx::platform {

// A file that lives only in memory and has no name, for data that must never reach a disk.
class MemoryFile {
 public:
  MemoryFile();
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  int fd() const { return m_fd; }
  // Everything written so far, read from the start.
  std::string ReadAll() const;

 private:
  int m_fd;
};

}  // namespace qlx::platform
