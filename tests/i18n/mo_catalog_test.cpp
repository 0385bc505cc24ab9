/*
 * Tests MoCatalog, the reader of GNU gettext mo files, on catalogs built by the testing helpers.
 * Lookups run on the same catalog in both byte orders. Damaged copies of a good catalog must each
 * raise ECatalogError with one fixed message naming the file. Load is checked for files that
 * cannot be opened or mapped. The free functions HeaderContentType and DeclaresUtf8 are checked on
 * header text.
 */
#include "i18n/mo_catalog.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalog_files.h"
#include "i18n/errors.h"

namespace qlx::i18n {
namespace {

using testing::BuiltCatalog;
using testing::PutLittleWord;
using testing::SwapByteOrder;

// Expected result of one Find; nullopt means the id must not be found.
struct LookupCase {
  std::string id;
  std::optional<std::string> translation;
};

// The bool parameter says whether the built catalog is byte-swapped before reading, so one test
// body covers both orders.
class MoCatalogByteOrder : public ::testing::TestWithParam<bool> {};

TEST_P(MoCatalogByteOrder, FindsExactIdsOnly) {
  // The built catalog is little-endian, as the LittleWord reads in the corrupt-file test rely on;
  // SwapByteOrder turns it into its big-endian form.
  const std::string bytes = GetParam() ? SwapByteOrder(BuiltCatalog("de")) : BuiltCatalog("de");
  const MoCatalog catalog(bytes, "de.mo");
  EXPECT_EQ(catalog.size(), 8u);  // the header and seven entries; msgfmt drops empty ones
  // Misses cover a case change, a trailing space, a prefix, a CRLF form of a stored LF id and an
  // entry stored without translation. The last two ids are meant to sort after and before every
  // stored id, so the search of the sorted id table is probed at both ends.
  const std::vector<LookupCase> cases = {
      {"Open message", "Nachricht öffnen"},
      {"No MAPI support.", "Keine MAPI-Unterstützung."},
      {"First line\nSecond line", "Erste Zeile\nZweite Zeile"},
      {"Already\nsplit", "Schon\r\ngeteilt"},
      {"Emoji 😀", "Emoji 😀 übersetzt"},
      {"Saved 3 attachments", "3 Anhänge gespeichert"},
      {"Open Message", std::nullopt},
      {"Open message ", std::nullopt},
      {"Open", std::nullopt},
      {"First line\r\nSecond line", std::nullopt},
      {"Untranslated entry", std::nullopt},
      {"\x7f after every entry", std::nullopt},
      {" before every entry", std::nullopt},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.id);
    const std::optional<std::string_view> found = catalog.Find(c.id);
    // ASSERT rather than EXPECT, so an unexpected miss stops the row before *c.translation is read
    // for a nullopt.
    ASSERT_EQ(found.has_value(), c.translation.has_value());
    if (found) {
      EXPECT_EQ(*found, *c.translation);
    }
  }
  // Header is the translation stored for the empty id.
  EXPECT_EQ(HeaderContentType(catalog.Header()), "text/plain; charset=UTF-8");
}

// The name generator labels the two instances by byte order instead of numeric suffixes.
INSTANTIATE_TEST_SUITE_P(BothOrders, MoCatalogByteOrder, ::testing::Values(false, true),
                         [](const auto& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

struct CorruptCase {
  const char* name;
  std::function<void(std::string&)> damage;
};

TEST(MoCatalog, RejectsMalformedFilesWithTheCatalogError) {
  const std::string good = BuiltCatalog("de");
  // In the mo layout, offsets 8, 12 and 16 hold the entry count and the offsets of the id and
  // translation tables. Each table entry is a length word followed by an offset word, which the
  // damage rows below rely on.
  const std::uint32_t count = testing::LittleWord(good, 8);
  const std::uint32_t ids = testing::LittleWord(good, 12);
  const std::uint32_t texts = testing::LittleWord(good, 16);
  // Each row breaks one thing: a size under the 28-byte header, a count whose tables run past the
  // data or whose byte size overflows 32 bits, a table offset or the first id's length or offset
  // past the end, or a file cut two bytes into the last translation.
  const std::vector<CorruptCase> cases = {
      {"empty", [](std::string& b) { b.clear(); }},
      {"three bytes of magic", [](std::string& b) { b.resize(3); }},
      {"wrong magic", [](std::string& b) { b[0] = 'x'; }},
      {"magic only", [](std::string& b) { b.resize(4); }},
      {"header cut short", [](std::string& b) { b.resize(27); }},
      {"count past the end", [](std::string& b) { PutLittleWord(b, 8, 0x20000000); }},
      {"count that overflows 32 bits", [](std::string& b) { PutLittleWord(b, 8, 0xFFFFFFFF); }},
      {"id table past the end", [](std::string& b) { PutLittleWord(b, 12, 0xFFFFFFF8); }},
      {"translation table past the end",
       [&](std::string& b) { PutLittleWord(b, 16, static_cast<std::uint32_t>(b.size()) - 4); }},
      {"id length past the end", [&](std::string& b) { PutLittleWord(b, ids, 0xFFFFFFFF); }},
      {"id offset past the end", [&](std::string& b) { PutLittleWord(b, ids + 4, 0xFFFFFFF0); }},
      {"last translation cut off",
       [&](std::string& b) { b.resize(testing::LittleWord(b, texts + 8 * (count - 1) + 4) + 2); }},
  };
  for (const CorruptCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    c.damage(bytes);
    // Only ECatalogError is caught, so any other exception type fails the test.
    try {
      MoCatalog catalog(bytes, "/x/de.mo");
      ADD_FAILURE() << "accepted";
    } catch (const ECatalogError& error) {
      EXPECT_STREQ(error.what(), "This file is not a valid GNU gettext mo file: /x/de.mo");
    }
  }
}

// A 28-byte file with the magic word, count zero and both tables at offset 28 is the smallest
// accepted catalog: it has no header entry and every Find misses.
TEST(MoCatalog, EmptyCatalogHasNoHeaderAndFindsNothing) {
  std::string bytes(28, '\0');
  PutLittleWord(bytes, 0, 0x950412DE);
  PutLittleWord(bytes, 12, 28);
  PutLittleWord(bytes, 16, 28);
  const MoCatalog catalog(bytes, "empty.mo");
  EXPECT_EQ(catalog.size(), 0u);
  EXPECT_EQ(catalog.Header(), "");
  EXPECT_FALSE(catalog.Find("Open message"));
}

// Load reports three kinds of failure. A missing file fails on open, an empty file or a directory
// fails when mapped, and readable text fails the format check; each message ends with the path.
TEST(MoCatalog, LoadReportsFilesThatCannotBeRead) {
  testing::TempDir dir;
  const std::filesystem::path missing = dir.path() / "missing.mo";
  const std::filesystem::path empty = dir.path() / "empty.mo";
  const std::filesystem::path folder = dir.path() / "folder.mo";
  const std::filesystem::path notMo = dir.path() / "text.mo";
  testing::WriteBytes(empty, "");
  std::filesystem::create_directory(folder);
  testing::WriteBytes(notMo, "msgid \"\"\nmsgstr \"\"\n");
  const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
      {missing, "Cannot open file " + missing.string()},
      {empty, "Cannot create memory map on file " + empty.string()},
      {folder, "Cannot create memory map on file " + folder.string()},
      {notMo, "This file is not a valid GNU gettext mo file: " + notMo.string()},
  };
  for (const auto& [path, message] : cases) {
    SCOPED_TRACE(path.string());
    try {
      MoCatalog::Load(path);
      ADD_FAILURE() << "loaded";
    } catch (const ECatalogError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
  const std::filesystem::path good = dir.path() / "de.mo";
  testing::WriteBytes(good, BuiltCatalog("de"));
  EXPECT_EQ(MoCatalog::Load(good).Find("Open message"), "Nachricht öffnen");
}

// HeaderContentType matches the field name at line start without regard to case and needs
// whitespace after the colon. It takes the first matching line, trims spaces and the CR, and
// accepts a last line without newline. DeclaresUtf8 wants charset=UTF-8 in any case, without
// quotes and without spaces around the equals sign.
TEST(MoCatalogHeader, ContentTypeLineAndUtf8Declaration) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> headers = {
      {"Language: de\nContent-Type: text/plain; charset=UTF-8\n", "text/plain; charset=UTF-8"},
      {"content-TYPE:   text/plain  \r\n", "text/plain"},
      {"Content-Type: a\nContent-Type: b\n", "a"},
      {"Content-Type: last line without end", "last line without end"},
      {"Content-Type:text/plain\n", std::nullopt},
      {"X-Content-Type: text/plain\n", std::nullopt},
      {"Language: de\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [header, value] : headers) {
    SCOPED_TRACE(header);
    EXPECT_EQ(HeaderContentType(header), value);
  }
  const std::vector<std::pair<std::string, bool>> types = {
      {"text/plain; charset=UTF-8", true},           {"text/plain; Charset=utf-8", true},
      {"text/plain; charset=utf-8; format=x", true}, {"text/plain; charset=ISO-8859-1", false},
      {"text/plain; charset=\"UTF-8\"", false},      {"text/plain; charset = UTF-8", false},
      {"text/plain; charset=UTF8", false},           {"", false},
  };
  for (const auto& [type, utf8] : types) {
    SCOPED_TRACE(type);
    EXPECT_EQ(DeclaresUtf8(type), utf8);
  }
}

}  // namespace
}  // namespace qlx::i18n
