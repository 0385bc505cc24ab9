/*
 * FileError builds its message once at construction, from the action's format filled by Fill with
 * the path and the system's text for the errno. It also keeps the action, the path and the errno,
 * and Reason recomputes the same text from the stored errno.
 */
#include "errors/file_error.h"

#include <system_error>
#include <utility>

namespace qlx::errors {
namespace {

// Fills the format's two "%s" with the path and the reason.
std::string Fill(std::string_view format, std::string_view path, std::string_view reason) {
  // Values fill the "%s" markers in order: kOpenFile with "a.eml" and the text for ENOENT gives
  // "Cannot open file "a.eml". No such file or directory".
  std::string text;
  const std::string_view values[] = {path, reason};
  std::size_t next = 0;
  for (const std::string_view value : values) {
    const std::size_t at = format.find("%s", next);
    text.append(format.substr(next, at - next)).append(value);
    next = at + 2;
  }
  return text.append(format.substr(next));
}

}  // namespace

std::string_view FileErrorFormat(FileAction action) {
  switch (action) {
    case FileAction::kCreateFile:
      return "Cannot create file \"%s\". %s";
    case FileAction::kOpenFile:
      return "Cannot open file \"%s\". %s";
    case FileAction::kReadFile:
      return "Cannot read file \"%s\". %s";
    case FileAction::kWriteFile:
      return "Cannot write file \"%s\". %s";
    case FileAction::kDeleteFile:
      return "Cannot delete file \"%s\". %s";
    case FileAction::kCreateDirectory:
      return "Cannot create directory \"%s\". %s";
  }
  // Reached only for a value outside the listed enumerators.
  return "Cannot use file \"%s\". %s";
}

// The base is built first, so the message reads path before the member initialiser moves it into
// m_path.
FileError::FileError(FileAction action, std::string path, int error)
    : std::runtime_error(
          Fill(FileErrorFormat(action), path, std::generic_category().message(error))),
      m_action(action),
      m_path(std::move(path)),
      m_error(error) {}

std::string FileError::Reason() const {
  return std::generic_category().message(m_error);
}

}  // namespace qlx::errors
