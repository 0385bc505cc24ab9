/*
 * MoCatalog reads the whole file into memory and validates the header and every table entry in its
 * constructor, so later lookups stay within the bytes. Find binary-searches the id table, which
 * must be sorted by byte order, and returns the first form of the matching translation. Header is
 * the translation of the empty id. HeaderContentType and DeclaresUtf8 pick the content type out of
 * it.
 */
#include "i18n/mo_catalog.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "i18n/errors.h"
#include "platform/ascii.h"

namespace qlx::i18n {

namespace {

// Word reads in host order, so a file written in the other byte order shows up as kSwappedMagic,
// the same value with its bytes reversed.
constexpr std::uint32_t kMagic = 0x950412DE;
constexpr std::uint32_t kSwappedMagic = 0xDE120495;
// Magic, revision, count, id table, translation table, hash size, hash offset.
constexpr std::uint64_t kHeaderSize = 7 * 4;
constexpr std::uint64_t kEntrySize = 8;

// Reverses the byte order: 0x11223344 becomes 0x44332211.
std::uint32_t Swap(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

std::string_view Trim(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isSpace(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

MoCatalog::MoCatalog(std::string bytes, const std::string& path) : m_bytes(std::move(bytes)) {
  const auto invalid = [&path] {
    return ECatalogError("This file is not a valid GNU gettext mo file: " + path);
  };
  // The length check comes before Word(0) so that reading the magic stays inside the bytes.
  if (m_bytes.size() < 4) {
    throw invalid();
  }
  const std::uint32_t magic = Word(0);
  if (magic == kSwappedMagic) {
    m_swapped = true;
  } else if (magic != kMagic) {
    throw invalid();
  }
  // m_swapped is settled by this point, so Word(8) and the reads after it come out in the writer's
  // byte order.
  if (m_bytes.size() < kHeaderSize) {
    throw invalid();
  }
  m_count = Word(8);
  m_idTable = Word(12);
  m_textTable = Word(16);
  const std::uint64_t size = m_bytes.size();
  // 64-bit arithmetic keeps a count of 0xFFFFFFFF times 8 from wrapping before the comparison.
  const std::uint64_t tableBytes = std::uint64_t{m_count} * kEntrySize;
  if (m_idTable + tableBytes > size || m_textTable + tableBytes > size) {
    throw invalid();
  }
  // Checking every entry's offset plus length against the size here lets Entry call substr later
  // without checking.
  for (std::uint32_t i = 0; i < m_count; ++i) {
    for (const std::uint32_t table : {m_idTable, m_textTable}) {
      const std::uint64_t entry = table + std::uint64_t{i} * kEntrySize;
      if (std::uint64_t{Word(entry)} + Word(entry + 4) > size) {
        throw invalid();
      }
    }
  }
}

MoCatalog MoCatalog::Load(const std::filesystem::path& path) {
  const std::string name = path.string();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw ECatalogError("Cannot open file " + name);
  }
  std::error_code error;
  // The size is taken separately because the stream cannot tell a directory or an empty file apart
  // from readable data.
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // An empty file cannot be mapped at all; a directory has no size.
  if (error || size == 0) {
    throw ECatalogError("Cannot create memory map on file " + name);
  }
  std::string bytes(size, '\0');
  // errno is cleared so that a short read with no system error reports "the file ended early"
  // rather than some earlier failure.
  errno = 0;
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  if (static_cast<std::uintmax_t>(in.gcount()) != size) {
    const std::string reason =
        errno != 0 ? std::strerror(errno) : std::string("the file ended early");
    throw ECatalogError("Cannot map file " + name + " into memory. Reason: " + reason);
  }
  return MoCatalog(std::move(bytes), name);
}

std::uint32_t MoCatalog::Word(std::uint64_t offset) const {
  std::uint32_t value = 0;
  // Read in host order: the magic then tells whether the writer's order was the other one.
  std::memcpy(&value, m_bytes.data() + offset, sizeof value);
  return m_swapped ? Swap(value) : value;
}

std::string_view MoCatalog::Entry(std::uint32_t table, std::uint32_t index) const {
  const std::uint64_t entry = table + std::uint64_t{index} * kEntrySize;
  // An entry is a length followed by an offset, so the word at entry + 4 is where the string
  // starts.
  return std::string_view(m_bytes).substr(Word(entry + 4), Word(entry));
}

std::optional<std::string_view> MoCatalog::Find(std::string_view id) const {
  std::uint32_t low = 0;
  std::uint32_t high = m_count;
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    // string_view::compare orders by char_traits<char>, the ordering this search relies on the ids
    // being sorted in.
    const int order = Entry(m_idTable, middle).compare(id);
    if (order == 0) {
      const std::string_view text = Entry(m_textTable, middle);
      // Only the first form of an entry with plural forms.
      return text.substr(0, text.find('\0'));
    }
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return std::nullopt;
}

// A catalog without an empty id yields an empty header.
std::string_view MoCatalog::Header() const {
  return Find({}).value_or(std::string_view());
}

std::optional<std::string> HeaderContentType(std::string_view header) {
  // Lines are split on '\n' and matched without regard to ASCII case: "Content-Type: text/plain;
  // charset=UTF-8" gives "text/plain; charset=UTF-8", and Trim drops a trailing '\r'.
  constexpr std::string_view kName = "CONTENT-TYPE: ";
  while (!header.empty()) {
    const std::size_t end = header.find('\n');
    const std::string_view line = header.substr(0, end);
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    if (platform::StartsWithIgnoringAsciiCase(line, kName)) {
      return std::string(Trim(line.substr(kName.size())));
    }
  }
  return std::nullopt;
}

bool DeclaresUtf8(std::string_view contentType) {
  // Uppercasing first lets "charset=utf-8" match as well.
  return platform::ToUpperAscii(contentType).find("CHARSET=UTF-8") != std::string::npos;
}

}  // namespace qlx::i18n
