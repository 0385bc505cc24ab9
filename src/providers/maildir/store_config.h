#pragma once

// Which Maildir stores the provider offers. The registry store's key
// HKEY_CURRENT_USER "Software\Quorlex\Inkvault\Maildir Stores" lists them as string values
// (name = path; a leading "~/" or a relative path is taken from $HOME); its default value (@)
// names the default store, else the first in name order is. Without any, one store
// "Local Folders" at $HOME/Maildir.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace qlx::providers::maildir {

inline constexpr const char* kStoresKey = "Software\\Quorlex\\Inkvault\\Maildir Stores";
inline constexpr const char* kDefaultStoreName = "Local Folders";

struct StoreConfig {
  std::string displayName;
  std::filesystem::path path;  // absolute, normalized
  bool isDefault = false;
};

// The configured stores, the default one first.
std::vector<StoreConfig> ConfiguredStores(const platform::Registry& registry);

}  // namespace qlx::providers::maildir
