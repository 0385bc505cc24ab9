#pragma once

// The .reg text format ("Windows Registry Editor Version 5.00" or "REGEDIT4"), stored as
// UTF-8 (a UTF-8 or UTF-16LE byte-order mark is understood). A line that cannot be read is
// skipped, together with the values of a key section that cannot be read.

#include <span>
#include <string_view>

#include "platform/registry_node.h"

namespace qlx::platform {

// Where the keys of one root named in a file go: the root ("HKEY_LOCAL_MACHINE" or its
// abbreviation "HKLM", ...) and a key path below the hive being read ("" for the hive).
struct RegistryRootMapping {
  std::string_view root;
  std::string_view path;
};

// Applies the file's key sections, values, value deletions ("name"=-) and key deletions
// ([-KEY]) to `hive`, in file order. Keys under roots not in `roots` are skipped.
void ReadRegFile(std::string_view text, std::span<const RegistryRootMapping> roots,
                 RegistryNode& hive);

}  // namespace qlx::platform
