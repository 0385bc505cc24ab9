#pragma once

// A GNU gettext binary catalog (".mo"), in either byte order, held in memory. Every offset
// and length is checked when the catalog is made, so lookups never leave the bytes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qlx::i18n {

class MoCatalog {
 public:
  // Takes the bytes of a catalog; `path` only names it in the error. Throws ECatalogError
  // "This file is not a valid GNU gettext mo file: " + path for anything malformed.
  MoCatalog(std::string bytes, const std::string& path);

  // Reads the catalog file; throws ECatalogError with the file-error texts for a file that
  // cannot be opened or read, and the text above for one that is no catalog.
  static MoCatalog Load(const std::filesystem::path& path);

  // The translation of `id`, an exact byte match on the message id.
  std::optional<std::string_view> Find(std::string_view id) const;

  // The header entry (the translation of the empty id); empty when the catalog has none.
  std::string_view Header() const;

  std::uint32_t size() const { return m_count; }

 private:
  std::uint32_t Word(std::uint64_t offset) const;
  std::string_view Entry(std::uint32_t table, std::uint32_t index) const;

  std::string m_bytes;
  bool m_swapped = false;
  std::uint32_t m_count = 0;
  std::uint32_t m_idTable = 0;
  std::uint32_t m_textTable = 0;
};

// The value of the header's first "Content-Type: " line (name compared without regard to
// letter case), trimmed; nothing when no line has that name.
std::optional<std::string> HeaderContentType(std::string_view header);

// Whether a Content-Type value, upper-cased, contains "CHARSET=UTF-8".
bool DeclaresUtf8(std::string_view contentType);

}  // namespace qlx::i18n
