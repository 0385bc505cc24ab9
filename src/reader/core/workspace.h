#pragma once

#include <string>

namespace qlx::reader {

/// The reader's working directory: the user's private temporary directory followed by
/// "vwuser", without a trailing separator. Not created here.
std::string WorkDirPath();

}  // namespace qlx::reader
