#pragma once

// One value of the registry store, decoded from its .reg form.

#include <cstdint>
#include <string>
#include <vector>

namespace qlx::platform {

// The value types of the .reg format that the store decodes; other types keep their bytes.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;

struct RegistryValue {
  std::uint32_t type = kRegNone;
  std::string text;                  // kRegSz, kRegExpandSz (UTF-8, not expanded)
  std::vector<std::string> strings;  // kRegMultiSz (UTF-8)
  std::uint32_t number = 0;          // kRegDword
  std::vector<std::uint8_t> bytes;   // every other type, as written

  bool operator==(const RegistryValue&) const = default;
};

}  // namespace qlx::platform
