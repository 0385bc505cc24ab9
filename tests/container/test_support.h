/*
 * Brings the shared test helpers into the container tests' namespace and adds two of its own.
 * DataPath locates container test data under QLX_TEST_DATA_DIR, and Pattern makes deterministic
 * bytes for round-trip tests.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "../support/files.h"
#include "../support/vec_file.h"

namespace qlx::container::testing {

using qlx::testing::FromHex;
using qlx::testing::ReadFile;
using qlx::testing::ReadVecFile;
using qlx::testing::TempDir;
using qlx::testing::ToHex;
using qlx::testing::VecRecord;
using qlx::testing::WriteFile;

inline std::filesystem::path DataPath(const std::string& relative) {
  return std::filesystem::path(QLX_TEST_DATA_DIR) / "container" / relative;
}

// Bytes in which every 16-byte block differs, so lost, repeated or swapped blocks show.
inline std::string Pattern(std::size_t size) {
  // Eight spare bytes let the last word be copied whole when size is not a multiple of 8; the
  // resize below trims them.
  std::string bytes(size + 8, '\0');
  for (std::uint64_t word = 0; word * 8 < size; ++word) {
    // Multiplying by an odd constant is one-to-one modulo 2^64, so every 8-byte word differs.
    const std::uint64_t value = word * 0x9E3779B97F4A7C15ull;
    std::memcpy(bytes.data() + word * 8, &value, 8);
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace qlx::container::testing
