/*
 * Loads the machine and user .reg files into two separate node trees and answers lookups through
 * RegistryKey, which holds an ordered list of node layers. Local-machine and current-user keys
 * have one layer; classes-root keys stack the user's Software\Classes before the machine's. Value
 * lookups take the first layer that has the name, while name listings merge all layers
 * case-insensitively. Each RegistryKey points into the trees owned by its Registry.
 */
#include "platform/registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "platform/registry_file.h"

namespace qlx::platform {

namespace {

constexpr std::string_view kClasses = "Software\\Classes";
constexpr std::string_view kStoreFolder = "quorlex-inkvault";
constexpr std::string_view kStoreFile = "registry.reg";

// Each file's HKEY_CLASSES_ROOT sections land under Software\Classes of that file's own hive,
// which is where OpenKey looks for class keys.
constexpr RegistryRootMapping kMachineRoots[] = {{"HKEY_LOCAL_MACHINE", ""},
                                                 {"HKEY_CLASSES_ROOT", kClasses}};
constexpr RegistryRootMapping kUserRoots[] = {{"HKEY_CURRENT_USER", ""},
                                              {"HKEY_CLASSES_ROOT", kClasses}};

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::error_code error;
  // A missing path, or one that is not a regular file, reads as empty text, which yields an empty
  // hive.
  if (!std::filesystem::is_regular_file(path, error)) {
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path HomeDirectory() {
  // HOME is used before the password database entry; when neither gives a directory the result is
  // an empty path.
  if (const char* home = std::getenv("HOME"); home && *home) {
    return home;
  }
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
    return entry->pw_dir;
  }
  return {};
}

// Follows `path` from `node`; null when a key on the way is missing.
const RegistryNode* Descend(const RegistryNode* node, std::string_view path) {
  while (node && !path.empty()) {
    const std::size_t slash = path.find('\\');
    const std::string_view part = path.substr(0, slash);
    // Empty components are skipped, so a leading, trailing or doubled backslash reaches the same
    // node as the plain path; an empty path returns `node` itself.
    if (!part.empty()) {
      node = node->Child(part);
    }
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return node;
}

}  // namespace

std::vector<std::filesystem::path> RegistryPaths::MachineCandidates() {
  std::vector<std::filesystem::path> candidates;
  if (const char* xdg = std::getenv("XDG_CONFIG_DIRS"); xdg && *xdg) {
    std::istringstream dirs(xdg);
    // Entries are split at ':'; empty and relative ones are dropped, and /etc/xdg is used only
    // when none is left.
    for (std::string dir; std::getline(dirs, dir, ':');) {
      // Relative entries are invalid and ignored, as for XDG_CONFIG_HOME.
      if (!dir.empty() && dir.front() == '/') {
        candidates.push_back(std::filesystem::path(dir) / kStoreFolder / kStoreFile);
      }
    }
  }
  if (candidates.empty()) {
    candidates.push_back(std::filesystem::path("/etc/xdg") / kStoreFolder / kStoreFile);
  }
  return candidates;
}

RegistryPaths RegistryPaths::Default() {
  RegistryPaths paths;
  const std::vector<std::filesystem::path> candidates = MachineCandidates();
  // The first candidate stays the choice when no file exists, so Load then finds it missing and
  // gets an empty machine hive.
  paths.machine = candidates.front();
  for (const std::filesystem::path& candidate : candidates) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) {
      paths.machine = candidate;
      break;
    }
  }
  std::filesystem::path config;
  // A relative XDG_CONFIG_HOME is invalid and ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    config = xdg;
  } else {
    config = HomeDirectory() / ".config";
  }
  paths.user = config / kStoreFolder / kStoreFile;
  return paths;
}

const RegistryValue* RegistryKey::Value(std::string_view name) const {
  for (const RegistryNode* layer : m_layers) {
    if (const RegistryValue* value = layer->Value(name)) {
      return value;
    }
  }
  return nullptr;
}

std::optional<std::string> RegistryKey::ReadString(std::string_view name) const {
  const RegistryValue* value = Value(name);
  if (!value || (value->type != kRegSz && value->type != kRegExpandSz)) {
    return std::nullopt;
  }
  return value->text;
}

std::vector<std::string> RegistryKey::SubKeyNames() const {
  std::map<std::string, std::string> names;
  for (const RegistryNode* layer : m_layers) {
    // try_emplace keeps the spelling from the first layer that has a name, and the map's order by
    // folded name gives the case-insensitive sort; e.g. "Foo" in the user layer hides "FOO" in the
    // machine layer.
    for (std::string& name : layer->ChildNames()) {
      names.try_emplace(FoldRegistryName(name), std::move(name));
    }
  }
  std::vector<std::string> result;
  for (auto& [folded, name] : names) {
    result.push_back(std::move(name));
  }
  return result;
}

std::vector<std::string> RegistryKey::ValueNames() const {
  std::map<std::string, std::string> names;
  for (const RegistryNode* layer : m_layers) {
    for (std::string& name : layer->ValueNames()) {
      names.try_emplace(FoldRegistryName(name), std::move(name));
    }
  }
  std::vector<std::string> result;
  for (auto& [folded, name] : names) {
    result.push_back(std::move(name));
  }
  return result;
}

std::optional<RegistryKey> RegistryKey::OpenSubKey(std::string_view path) const {
  std::vector<const RegistryNode*> layers;
  for (const RegistryNode* layer : m_layers) {
    // Layers without the path drop out; the key exists while any layer still has it, and an empty
    // path keeps every layer.
    if (const RegistryNode* node = Descend(layer, path)) {
      layers.push_back(node);
    }
  }
  if (layers.empty()) {
    return std::nullopt;
  }
  return RegistryKey(std::move(layers));
}

Registry Registry::Load(const RegistryPaths& paths) {
  return Registry(ReadWholeFile(paths.machine), ReadWholeFile(paths.user));
}

Registry::Registry(std::string_view machineText, std::string_view userText)
    : m_machine(std::make_unique<RegistryNode>()), m_user(std::make_unique<RegistryNode>()) {
  ReadRegFile(machineText, kMachineRoots, *m_machine);
  ReadRegFile(userText, kUserRoots, *m_user);
}

std::optional<RegistryKey> Registry::OpenKey(RegistryRoot root, std::string_view path) const {
  switch (root) {
    case RegistryRoot::LocalMachine:
      return RegistryKey({m_machine.get()}).OpenSubKey(path);
    case RegistryRoot::CurrentUser:
      return RegistryKey({m_user.get()}).OpenSubKey(path);
    case RegistryRoot::ClassesRoot: {
      std::vector<const RegistryNode*> layers;
      // The user hive is listed first so its class keys and values take precedence over the
      // machine's.
      for (const RegistryNode* hive : {m_user.get(), m_machine.get()}) {
        if (const RegistryNode* classes = Descend(hive, kClasses)) {
          layers.push_back(classes);
        }
      }
      if (layers.empty()) {
        return std::nullopt;
      }
      return RegistryKey(std::move(layers)).OpenSubKey(path);
    }
  }
  return std::nullopt;
}

}  // namespace qlx::platform
