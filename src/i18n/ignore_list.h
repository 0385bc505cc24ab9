#pragma once

// The properties that window translation leaves alone. Entries name a class and hold for
// its descendants too; the caller answers the inheritance question, since only it knows the
// class tree (the Qt walker asks QMetaObject).

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qlx::i18n {

// Whether the visited object's class is, or descends from, the class named.
using InheritsFrom = std::function<bool(std::string_view className)>;

class IgnoreList {
 public:
  // The object's name is an identifier, never a text to translate.
  static constexpr std::string_view kObjectName = "objectName";

  // Every property of the class and its descendants.
  void AddClass(std::string className);
  void AddClassProperty(std::string className, std::string propertyName);

  bool IgnoresClass(const InheritsFrom& inherits) const;
  bool IgnoresProperty(const InheritsFrom& inherits, std::string_view propertyName) const;

 private:
  std::vector<std::string> m_classes;
  std::vector<std::pair<std::string, std::string>> m_properties;
};

}  // namespace qlx::i18n
