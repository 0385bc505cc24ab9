#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace qlx::errors {

// What a failed file or directory operation was doing; each action has its own message format.
enum class FileAction {
  kCreateFile,
  kOpenFile,
  kReadFile,
  kWriteFile,
  kDeleteFile,
  kCreateDirectory
};

inline constexpr FileAction kFileActions[] = {
    FileAction::kCreateFile, FileAction::kOpenFile,   FileAction::kReadFile,
    FileAction::kWriteFile,  FileAction::kDeleteFile, FileAction::kCreateDirectory};

// The English message format of `action`: "Cannot <action> \"%s\". %s", filled with the path
// and the system's reason.
std::string_view FileErrorFormat(FileAction action);

// A file or directory operation that failed. The message names the path and the reason, e.g.
// "Cannot open file "a.eml". No such file or directory"; the action, the path and the errno
// stay available for callers that word it themselves.
class FileError : public std::runtime_error {
 public:
  FileError(FileAction action, std::string path, int error);

  FileAction Action() const noexcept { return m_action; }
  const std::string& Path() const noexcept { return m_path; }
  int Error() const noexcept { return m_error; }
  // The system's reason for Error(), as the message holds it.
  std::string Reason() const;

 private:
  FileAction m_action;
  std::string m_path;
  int m_error;
};

}  // namespace qlx::errors
