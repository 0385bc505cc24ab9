#pragma once

// A key of the registry store with its values and sub-keys. Names keep the spelling they
// were first written with and compare without regard to letter case.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry_value.h"

namespace qlx::platform {

// The form of a key or value name under which names that differ only in letter case meet:
// upper-cased by Unicode's simple case mapping where the C library knows it, else ASCII.
std::string FoldRegistryName(std::string_view name);

class RegistryNode {
 public:
  explicit RegistryNode(std::string name = {}) : m_name(std::move(name)) {}

  const std::string& name() const { return m_name; }

  const RegistryNode* Child(std::string_view name) const;
  RegistryNode* Child(std::string_view name);
  // The sub-key, made when it does not exist.
  RegistryNode& MakeChild(std::string_view name);
  void RemoveChild(std::string_view name);
  // The sub-keys' names in case-insensitive order.
  std::vector<std::string> ChildNames() const;

  // "" names the default value.
  const RegistryValue* Value(std::string_view name) const;
  void SetValue(std::string_view name, RegistryValue value);
  void RemoveValue(std::string_view name);
  std::vector<std::string> ValueNames() const;

 private:
  std::string m_name;
  std::map<std::string, std::unique_ptr<RegistryNode>> m_children;        // by folded name
  std::map<std::string, std::pair<std::string, RegistryValue>> m_values;  // by folded name
};

}  // namespace qlx::platform
