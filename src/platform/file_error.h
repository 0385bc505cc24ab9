#pragma once

#include <stdexcept>
#include <string>

namespace qlx::platform {

// A file or directory operation that failed; the message names the path and the reason, in
// the form "Cannot <action> "<path>". <reason>", e.g. "Cannot open file "a.eml". No such file or
// directory".
class FileError : public std::runtime_error {
 public:
  FileError(const std::string& action, const std::string& path, int error);
};

}  // namespace qlx::platform
