/*
 * Keeps a tree of registry keys in which each lookup, insertion and removal first passes the name
 * through FoldRegistryName. The maps are therefore keyed by the folded form, while the spelling
 * first given is kept beside it. Sub-keys are owned through unique_ptr and carry that spelling as
 * their name; values are stored as pairs of spelling and RegistryValue. Listing walks the maps, so
 * names come out sorted by folded form.
 */
#include "platform/registry_node.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>

#include "platform/ascii.h"
#include "platform/utf.h"

namespace qlx::platform {

namespace {

// The C.UTF-8 locale for case mapping independent of the user's locale; null when the
// C library lacks it.
locale_t CaseLocale() {
  // Made once, on the first call, and shared by every later fold; a zero handle means the locale
  // could not be made, and only ASCII is then upper-cased.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

std::string FoldRegistryName(std::string_view name) {
  const locale_t locale = CaseLocale();
  std::string folded;
  folded.reserve(name.size());
  std::size_t pos = 0;
  while (pos < name.size()) {
    const char c = name[pos];
    if (static_cast<unsigned char>(c) < 0x80) {
      folded.push_back(ToUpperAscii(c));
      ++pos;
      continue;
    }
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(name, pos, cp);
    // A malformed byte is copied alone and the next byte is tried, so a name with broken UTF-8
    // still folds; without the locale, whole valid characters are copied unchanged.
    if (length == 0 || locale == static_cast<locale_t>(0)) {
      // Bytes that are no character stay as they are.
      folded.append(name.substr(pos, length == 0 ? 1 : length));
      pos += length == 0 ? 1 : length;
      continue;
    }
    // For example U+00E9 becomes U+00C9 and is written back as UTF-8, so two spellings that differ
    // only in case reach the same map key.
    AppendUtf8(folded, static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), locale)));
    pos += length;
  }
  return folded;
}

const RegistryNode* RegistryNode::Child(std::string_view name) const {
  const auto it = m_children.find(FoldRegistryName(name));
  return it == m_children.end() ? nullptr : it->second.get();
}

RegistryNode* RegistryNode::Child(std::string_view name) {
  const auto it = m_children.find(FoldRegistryName(name));
  return it == m_children.end() ? nullptr : it->second.get();
}

RegistryNode& RegistryNode::MakeChild(std::string_view name) {
  // operator[] inserts an empty pointer under a new folded name, which the check below fills; an
  // existing sub-key is returned with its first spelling kept.
  std::unique_ptr<RegistryNode>& child = m_children[FoldRegistryName(name)];
  if (!child) {
    child = std::make_unique<RegistryNode>(std::string(name));
  }
  return *child;
}

void RegistryNode::RemoveChild(std::string_view name) {
  m_children.erase(FoldRegistryName(name));
}

std::vector<std::string> RegistryNode::ChildNames() const {
  std::vector<std::string> names;
  names.reserve(m_children.size());
  for (const auto& [folded, child] : m_children) {
    names.push_back(child->name());
  }
  return names;
}

const RegistryValue* RegistryNode::Value(std::string_view name) const {
  const auto it = m_values.find(FoldRegistryName(name));
  return it == m_values.end() ? nullptr : &it->second.second;
}

void RegistryNode::SetValue(std::string_view name, RegistryValue value) {
  // try_emplace stores the given spelling only for a new name; for an existing one only the value
  // is replaced, so writing "Path" after "PATH" keeps "PATH".
  auto [it, inserted] = m_values.try_emplace(FoldRegistryName(name), std::string(name), value);
  if (!inserted) {
    it->second.second = std::move(value);
  }
}

void RegistryNode::RemoveValue(std::string_view name) {
  m_values.erase(FoldRegistryName(name));
}

std::vector<std::string> RegistryNode::ValueNames() const {
  std::vector<std::string> names;
  names.reserve(m_values.size());
  for (const auto& [folded, entry] : m_values) {
    names.push_back(entry.first);
  }
  return names;
}

}  // namespace qlx::platform
