/*
 * IgnoreList keeps ignored classes and class-property pairs in insertion order, duplicates
 * included. Every query scans the lists linearly and asks the caller's InheritsFrom whether the
 * visited object matches each named class.
 */
#include "i18n/ignore_list.h"

namespace qlx::i18n {

void IgnoreList::AddClass(std::string className) {
  m_classes.push_back(std::move(className));
}

void IgnoreList::AddClassProperty(std::string className, std::string propertyName) {
  m_properties.emplace_back(std::move(className), std::move(propertyName));
}

bool IgnoreList::IgnoresClass(const InheritsFrom& inherits) const {
  for (const std::string& className : m_classes) {
    if (inherits(className)) {
      return true;
    }
  }
  return false;
}

bool IgnoreList::IgnoresProperty(const InheritsFrom& inherits,
                                 std::string_view propertyName) const {
  // objectName is ignored for every object, even one that matches no entry.
  if (propertyName == kObjectName) {
    return true;
  }
  for (const auto& [className, property] : m_properties) {
    if (property == propertyName && inherits(className)) {
      return true;
    }
  }
  // An object whose class is ignored as a whole has all of its properties ignored too.
  return IgnoresClass(inherits);
}

}  // namespace qlx::i18n
