#pragma once

// Test catalogs: the ones msgfmt built from tests/data/i18n/*.po, byte-order swapping, and a
// temporary catalog directory to install them in.

#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qlx::i18n::testing {

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path.string());
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The bytes of tests/data/i18n/<name>.po compiled by msgfmt (little-endian on this machine).
inline std::string BuiltCatalog(std::string_view name) {
  return ReadBytes(std::filesystem::path(QLX_BINARY_DIR) / "tests" / "i18n" / "catalogs" /
                   (std::string(name) + ".mo"));
}

inline std::uint32_t LittleWord(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | static_cast<std::uint8_t>(bytes.at(offset + i));
  }
  return value;
}

inline void PutLittleWord(std::string& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes.at(offset + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

// The same catalog in big-endian order: every word of the header, both string tables and
// the hash table reversed; the strings themselves stay.
inline std::string SwapByteOrder(std::string bytes) {
  const std::uint32_t count = LittleWord(bytes, 8);
  const std::uint32_t ids = LittleWord(bytes, 12);
  const std::uint32_t texts = LittleWord(bytes, 16);
  const std::uint32_t hashSize = LittleWord(bytes, 20);
  const std::uint32_t hash = LittleWord(bytes, 24);
  const auto swapWords = [&bytes](std::size_t offset, std::size_t words) {
    for (std::size_t i = 0; i < words; ++i) {
      char* word = bytes.data() + offset + 4 * i;
      std::swap(word[0], word[3]);
      std::swap(word[1], word[2]);
    }
  };
  swapWords(0, 7);
  swapWords(ids, 2 * std::size_t{count});
  swapWords(texts, 2 * std::size_t{count});
  swapWords(hash, hashSize);
  return bytes;
}

// A directory under the system's temporary directory, removed with its contents.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qlx-i18n-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// Where a catalog for `code` goes below a catalog directory.
inline std::filesystem::path CatalogPath(const std::filesystem::path& directory,
                                         std::string_view code) {
  return directory / code / "LC_MESSAGES" / "default.mo";
}

}  // namespace qlx::i18n::testing
