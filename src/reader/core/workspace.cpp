#include "reader/core/workspace.h"

#include "platform/temp_dir.h"

namespace qlx::reader {

std::string WorkDirPath() {
  return platform::GetTempDirectory() + "vwuser";
}

}  // namespace qlx::reader
