#pragma once

#include <string>

#include "container/stream.h"

namespace qlx::container {

// A file as a stream. Failures raise errors::FileError naming the file.
class TFileStream final : public TStream {
 public:
  // The file from byte `start` on, for reading: Size() counts only what follows `start`.
  static TFileStream OpenRead(const std::string& path, std::int64_t start = 0);
  // Creates the file, or truncates it when it exists; a new file gets mode 0600.
  static TFileStream Create(const std::string& path);
  // Writes into a descriptor the caller owns and keeps open.
  static TFileStream Borrow(int fd, std::string name);

  TFileStream(TFileStream&& other) noexcept;
  TFileStream& operator=(TFileStream&&) = delete;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;
  ~TFileStream() override;

  std::size_t Read(std::span<std::uint8_t> buffer) override;
  void Write(std::span<const std::uint8_t> data) override;
  std::int64_t Size() override;
  std::int64_t Position() override { return m_position; }

  const std::string& Path() const { return m_path; }

 private:
  TFileStream(int fd, bool owned, std::string path, std::int64_t start, std::int64_t size);

  int m_fd = -1;
  bool m_owned = false;
  std::string m_path;
  std::int64_t m_start = 0;
  std::int64_t m_position = 0;
  std::int64_t m_size = -1;  // known for files opened for reading
};

}  // namespace qlx::container
