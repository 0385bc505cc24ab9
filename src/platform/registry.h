#pragma once

// Read access to the registry store: HKEY_LOCAL_MACHINE from the machine's .reg file,
// HKEY_CURRENT_USER from the user's, and HKEY_CLASSES_ROOT as the user's Software\Classes over
// the machine's. A missing or unreadable file is an empty hive.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_node.h"
#include "platform/registry_value.h"

namespace qlx::platform {

enum class RegistryRoot { LocalMachine, CurrentUser, ClassesRoot };

struct RegistryPaths {
  std::filesystem::path machine;
  std::filesystem::path user;

  // The machine file is the first quorlex-inkvault/registry.reg found in the directories of
  // $XDG_CONFIG_DIRS (default /etc/xdg), or the first candidate when none exists; the user file
  // is $XDG_CONFIG_HOME/quorlex-inkvault/registry.reg ($XDG_CONFIG_HOME defaulting to ~/.config).
  static RegistryPaths Default();
  // Every place the machine file is looked for, in order.
  static std::vector<std::filesystem::path> MachineCandidates();
};

// An open key: a read-only view valid while its Registry lives. Under HKEY_CLASSES_ROOT the
// user's key is asked first, then the machine's.
class RegistryKey {
 public:
  const RegistryValue* Value(std::string_view name) const;
  // The text of a string or expandable-string value; nothing for a missing value or another type.
  std::optional<std::string> ReadString(std::string_view name) const;
  // Sub-key names, each once, in case-insensitive order.
  std::vector<std::string> SubKeyNames() const;
  std::vector<std::string> ValueNames() const;
  std::optional<RegistryKey> OpenSubKey(std::string_view path) const;

 private:
  friend class Registry;
  explicit RegistryKey(std::vector<const RegistryNode*> layers) : m_layers(std::move(layers)) {}

  std::vector<const RegistryNode*> m_layers;  // the first that has a value wins
};

class Registry {
 public:
  static Registry Load(const RegistryPaths& paths);
  // From the two files' texts.
  Registry(std::string_view machineText, std::string_view userText);

  // The key at `path` ("A\B\C", letter case ignored); nothing when it does not exist.
  std::optional<RegistryKey> OpenKey(RegistryRoot root, std::string_view path) const;

 private:
  std::unique_ptr<RegistryNode> m_machine;
  std::unique_ptr<RegistryNode> m_user;
};

}  // namespace qlx::platform
