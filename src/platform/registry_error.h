#pragma once

// A registry read that found the key but not the value it needs in the form it needs.

#include <stdexcept>

namespace qlx::platform {

inline constexpr const char* kRegistryValueUnreadable = "Failed to read the registry value!";
inline constexpr const char* kRegistryValueNotMultiString =
    "The provided registry key is not a multivalued string!";

class ERegistryException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qlx::platform
