/*
 * Gives each named property of a store a 16-bit id and keeps the list in a text file, one line per
 * name holding the property set and the percent-encoded name. A name's position in the list is its
 * id: index plus kFirstNamedId, so the third name is 0x8002. Id and Name lock the mutex and reread
 * the file before relying on memory. Save replaces the whole file, so sessions sharing it see each
 * other's additions.
 */
#include "providers/maildir/named_props.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/ascii.h"
#include "providers/maildir/maildir.h"
#include "providers/maildir/mime_writer.h"

namespace qlx::providers::maildir {

// Prints data1 to data3 as numbers and data4 byte by byte, 38 characters plus the terminator
// within the 40-byte buffer; the text has no spaces, so Load reads it back as one field.
std::string GuidText(const outlook::mapi::IID& guid) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.data1,
                guid.data2, guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3],
                guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
  return text;
}

NameMap::NameMap(std::filesystem::path file) : m_file(std::move(file)) {}

void NameMap::Load() {
  if (m_file.empty()) {
    return;
  }
  // Starts over from the file so that a name's index matches its id; lines without two fields are
  // skipped.
  m_names.clear();
  std::ifstream in(m_file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string set;
    std::string name;
    if (fields >> set >> name) {
      m_names.emplace_back(set, platform::PercentDecode(name));
    }
  }
}

void NameMap::Save() const {
  if (m_file.empty()) {
    return;
  }
  std::string text;
  for (const auto& [set, name] : m_names) {
    text += set + " " + PercentEncode(name) + "\n";
  }
  // Writing a separate file first and renaming it over the list means the file is replaced whole
  // rather than rewritten in place.
  const std::filesystem::path temporary = m_file.string() + ".tmp" + NewUniqueName();
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      std::filesystem::remove(temporary);
      throw std::system_error(std::make_error_code(std::errc::io_error), temporary.string());
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, m_file, error);
  if (error) {
    std::filesystem::remove(temporary);
    throw std::system_error(error, m_file.string());
  }
}

std::optional<std::uint16_t> NameMap::Id(const std::string& propertySet, const std::string& name,
                                         bool create) {
  std::lock_guard lock(m_mutex);
  // Another session may have added names since.
  Load();
  for (std::size_t i = 0; i < m_names.size(); ++i) {
    if (m_names[i].first == propertySet && m_names[i].second == name) {
      return static_cast<std::uint16_t>(kFirstNamedId + i);
    }
  }
  // The size check caps the count: the last name given out sits at index 0x7FFD, id 0xFFFD.
  if (!create || m_names.size() >= 0x7FFE) {
    return std::nullopt;
  }
  m_names.emplace_back(propertySet, name);
  Save();
  return static_cast<std::uint16_t>(kFirstNamedId + m_names.size() - 1);
}

std::optional<std::pair<std::string, std::string>> NameMap::Name(std::uint16_t id) {
  std::lock_guard lock(m_mutex);
  if (id < kFirstNamedId) {
    return std::nullopt;
  }
  // Id only ever appends, so the file is reread only when the id lies past the names already
  // known.
  if (static_cast<std::size_t>(id - kFirstNamedId) >= m_names.size()) {
    Load();
  }
  const std::size_t index = id - kFirstNamedId;
  if (index >= m_names.size()) {
    return std::nullopt;
  }
  return m_names[index];
}

}  // namespace qlx::providers::maildir
