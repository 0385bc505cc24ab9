/*
 * Checks the name helpers against fixed expectations: SafeFileName turns any incoming name into a
 * single harmless path component no longer than kMaxSafeNameBytes, while NumberedName,
 * FileExtension and ExtensionForMediaType build and read extensions.
 */
#include "reader/core/safe_names.h"

#include <gtest/gtest.h>

namespace qlx::reader {
namespace {

// Each row pairs an input with its expected result. Slashes, backslashes, colons, NUL and control
// bytes become underscores, and leading dots are dropped, so "." and ".." end up empty. Bytes
// above ASCII pass through unchanged.
TEST(SafeFileName, ReducesEveryNameToOneHarmlessComponent) {
  struct Case {
    std::string name;
    std::string safe;
  } cases[] = {
      {"report.pdf", "report.pdf"},
      {"../../etc/passwd", "_.._etc_passwd"},
      {"/etc/passwd", "_etc_passwd"},
      {"..", ""},
      {".", ""},
      {".hidden", "hidden"},
      {"a\\b:c", "a_b_c"},
      {std::string("nul\0byte", 8), "nul_byte"},
      {"tab\there\r\n\x7f", "tab_here___"},
      {"Fr\xC3\xA5gor.txt", "Fr\xC3\xA5gor.txt"},
      {"", ""},
  };
  // The input is streamed into the failure message so the failing row can be identified.
  for (const auto& c : cases)
    EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name;
}

TEST(SafeFileName, CutsLongNamesKeepingTheExtensionAndWholeCharacters) {
  const std::string longName = std::string(300, 'a') + ".pdf";
  const std::string cut = SafeFileName(longName);
  // The input is 300 a's plus ".pdf", 304 bytes in all; the bytes are taken from the stem so that
  // exactly kMaxSafeNameBytes remain with ".pdf" still at the end.
  EXPECT_EQ(cut.size(), kMaxSafeNameBytes);
  EXPECT_EQ(cut.substr(cut.size() - 4), ".pdf");

  std::string accents;
  for (int i = 0; i < 150; ++i)
    accents += "\xC3\xA4";
  const std::string cutAccents = SafeFileName(accents);
  EXPECT_LE(cutAccents.size(), kMaxSafeNameBytes);
  // Every character here is two bytes, so an odd size would mean the cut split a character; the
  // result may fall below the limit to avoid that.
  EXPECT_EQ(cutAccents.size() % 2, 0u);

  // Here the extension alone is over the limit, and the result still comes out at exactly
  // kMaxSafeNameBytes.
  const std::string longExtension = "a." + std::string(300, 'x');
  EXPECT_EQ(SafeFileName(longExtension).size(), kMaxSafeNameBytes);
}

TEST(SafeFileName, NumberedNamesAndExtensions) {
  EXPECT_EQ(NumberedName("logo.png", 2), "logo-2.png");
  EXPECT_EQ(NumberedName("README", 3), "README-3");
  // Only the dot in the last component counts: "dir.d" is left alone and the number goes before
  // ".eml".
  EXPECT_EQ(NumberedName("/dir.d/offer.eml", 2), "/dir.d/offer-2.eml");
  EXPECT_EQ(FileExtension("a.tar.gz"), ".gz");
  EXPECT_EQ(FileExtension("noext"), "");
  // Media types match regardless of case, the extension comes out in lower case, and
  // application/octet-stream maps to ".bin".
  EXPECT_EQ(ExtensionForMediaType("IMAGE", "PNG"), ".png");
  EXPECT_EQ(ExtensionForMediaType("message", "rfc822"), ".eml");
  EXPECT_EQ(ExtensionForMediaType("APPLICATION", "OCTET-STREAM"), ".bin");
}

}  // namespace
}  // namespace qlx::reader
