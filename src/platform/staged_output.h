#pragma once

// Output for a target the user named that must receive nothing unless the whole result is
// good: the bytes go to an unnamed private file first, and only Commit() puts them into the
// target. A failure before Commit() leaves the target as it was, or absent.

#include <string>

#include "platform/file_io.h"

namespace qlx::platform {

class StagedOutput {
 public:
  /// `target`: a path, written into when it exists (its links, owner and mode stay) and
  /// created with mode 0600 when missing. Throws FileError when no private file can be made.
  explicit StagedOutput(std::string target);
  /// The same for a descriptor the caller keeps open (standard output).
  StagedOutput(int targetFd, std::string name);

  /// Where the result is written, from its start.
  int Fd() const { return m_stage.get(); }

  /// Copies everything written to Fd() into the target. A target this call created is
  /// removed again when the copy fails. Throws FileError naming the target.
  void Commit();

 private:
  std::string m_target;
  int m_targetFd = -1;
  UniqueFd m_stage;
};

}  // namespace qlx::platform
