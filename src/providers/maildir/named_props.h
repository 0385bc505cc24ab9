#pragma once

// A store's named properties: each (property set, name) gets an id from 0x8000 on, in the
// order first asked for, kept in the file "inkvault-named-properties" at the store's root so
// that ids stay the same across sessions.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "outlook/mapi/unknown.h"

namespace qlx::providers::maildir {

inline constexpr std::uint16_t kFirstNamedId = 0x8000;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
std::string GuidText(const outlook::mapi::IID& guid);

class NameMap {
 public:
  // An empty path keeps the names in memory only.
  explicit NameMap(std::filesystem::path file);

  // The id of a name; with `create` a new one is given and written out. Nothing when the name
  // is unknown (and not created) or the ids are used up; throws std::system_error when the
  // file cannot be written.
  std::optional<std::uint16_t> Id(const std::string& propertySet, const std::string& name,
                                  bool create);
  // The property set and name of an id.
  std::optional<std::pair<std::string, std::string>> Name(std::uint16_t id);

 private:
  void Load();
  void Save() const;

  std::filesystem::path m_file;
  std::vector<std::pair<std::string, std::string>> m_names;
  std::mutex m_mutex;
};

}  // namespace qlx::providers::maildir
