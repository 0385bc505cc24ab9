/*
 * Turns the registry's store values into absolute, normalized store paths, then picks the default
 * store and moves it to the front. When none is configured, it falls back to one store at
 * $HOME/Maildir.
 */
#include "providers/maildir/store_config.h"

#include <algorithm>
#include <cstdlib>

namespace qlx::providers::maildir {

namespace {

std::filesystem::path Home() {
  const char* home = std::getenv("HOME");
  // An unset or empty HOME resolves against the root directory.
  return home != nullptr && *home != '\0' ? std::filesystem::path(home)
                                          : std::filesystem::path("/");
}

std::filesystem::path ResolvePath(const std::string& text) {
  std::filesystem::path path;
  if (text == "~") {
    path = Home();
  } else if (text.starts_with("~/")) {
    // "~/mail" becomes $HOME/mail, while "~mail" is relative and becomes $HOME/~mail.
    path = Home() / text.substr(2);
  } else {
    path = text;
    if (path.is_relative()) {
      path = Home() / path;
    }
  }
  // Normalizing is textual, so "a/./b/../c" becomes "a/c" without touching the file system.
  return path.lexically_normal();
}

}  // namespace

std::vector<StoreConfig> ConfiguredStores(const platform::Registry& registry) {
  std::vector<StoreConfig> stores;
  std::string defaultName;
  if (const auto key = registry.OpenKey(platform::RegistryRoot::CurrentUser, kStoresKey)) {
    defaultName = key->ReadString("").value_or("");
    for (const std::string& name : key->ValueNames()) {
      const auto path = key->ReadString(name);
      // The default value has an empty name and is skipped here, as are entries with a missing or
      // empty path.
      if (name.empty() || !path || path->empty()) {
        continue;
      }
      stores.push_back({name, ResolvePath(*path), false});
    }
  }
  if (stores.empty()) {
    stores.push_back({kDefaultStoreName, (Home() / "Maildir").lexically_normal(), true});
    return stores;
  }
  auto chosen = std::find_if(stores.begin(), stores.end(), [&](const StoreConfig& store) {
    return store.displayName == defaultName;
  });
  if (chosen == stores.end()) {
    chosen = stores.begin();
  }
  chosen->isDefault = true;
  // Rotating the one-element range moves the default to the front and keeps the rest in order: A,
  // B, C with C chosen gives C, A, B.
  std::rotate(stores.begin(), chosen, chosen + 1);
  return stores;
}

}  // namespace qlx::providers::maildir
