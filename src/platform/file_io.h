#pragma once

// Reading and writing whole files; writes never follow a link planted at the target name.

#include <optional>
#include <string>
#include <string_view>

namespace qlx::platform {

/// An open file descriptor, closed on destruction.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : m_fd(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept;
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return m_fd; }

 private:
  int m_fd = -1;
};

/// Creates `path` as a new file with mode 0600, open for reading and writing, never over anything
/// that exists there (a symbolic link included). Nothing when the name is taken; throws FileError
/// on any other failure.
std::optional<UniqueFd> CreateNewFile(const std::string& path);

/// Throws FileError ("Cannot open file ...") unless `path` names a file this process can read;
/// a directory is refused as one ("Is a directory").
void RequireReadableFile(const std::string& path);

/// Everything in the file from its first byte. Throws FileError naming `path`.
std::string ReadFromStart(int fd, const std::string& path);

/// Writes all of `data` at the descriptor's position. Throws FileError naming `path`.
void WriteAll(int fd, std::string_view data, const std::string& path);

/// Makes what was written to the descriptor durable, before a rename shows the file under its
/// final name. Throws FileError naming `path`.
void SyncFile(int fd, const std::string& path);

/// Makes the entries of a directory durable (a file just renamed into it). A failure is not
/// reported: the entry is in place either way.
void SyncDirectory(const std::string& path);

/// Writes `data` as a new file (mode 0600). Throws FileError ("File exists" when the name is
/// taken).
void WriteNewFile(const std::string& path, std::string_view data);

/// Writes `data` under `path`, replacing what is there: the bytes go to a new file beside it
/// (mode 0600) that is then renamed over the name, so a symbolic link at `path` is replaced,
/// not followed. Throws FileError naming `path`.
void ReplaceFile(const std::string& path, std::string_view data);

/// Writes `data` into the file at `path`, created (mode 0600) when missing, truncated
/// otherwise: for a target the user chose. Throws FileError naming `path`.
void WriteFileAt(const std::string& path, std::string_view data);

}  // namespace qlx::platform
