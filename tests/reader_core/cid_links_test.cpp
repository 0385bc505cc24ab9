/*
 * Tests rewriting cid: references in HTML so they point at the files that inline parts were
 * written to. Map builds name/value entries with a null part pointer, because these functions only
 * compare names and put in values.
 */
#include "reader/core/cid_links.h"

#include <gtest/gtest.h>

namespace qlx::reader {
namespace {

std::vector<InlineEntry> Map(std::initializer_list<std::pair<const char*, const char*>> entries) {
  std::vector<InlineEntry> map;
  for (const auto& [name, value] : entries)
    map.push_back({name, value, nullptr});
  return map;
}

// Both the cid: prefix and the name match regardless of case, and the entries are applied one by
// one in order, so a reference no entry names stays as written and cid:cid:a keeps its leading
// cid:.
TEST(ReplaceContentIds, ReplacesEveryReferenceAsTheEntriesInTurnWould) {
  struct Case {
    const char* html;
    std::vector<InlineEntry> map;
    const char* result;
  } cases[] = {
      {"<img src=\"cid:a@x\">", Map({{"a@x", "a.png"}}), "<img src=\"a.png\">"},
      {"CID:A@X cid:a@x Cid:A@x", Map({{"a@x", "f"}}), "f f f"},
      {"cid:b@x cid:a@x cid:c@x", Map({{"a@x", "1"}, {"b@x", "2"}}), "2 1 cid:c@x"},
      // One name starting another: the earlier entry takes the place.
      {"cid:ab", Map({{"a", "1"}, {"ab", "2"}}), "1b"},
      {"cid:ab", Map({{"ab", "2"}, {"a", "1"}}), "2"},
      // Duplicates stay in the map; the first one counts.
      {"cid:a", Map({{"a", "first"}, {"a", "second"}}), "first"},
      // An empty name matches every "cid:".
      {"cid:x cid:", Map({{"", "v"}}), "vx v"},
      {"no references: here", Map({{"a", "1"}}), "no references: here"},
      {"cid:a", {}, "cid:a"},
      {"ci", Map({{"a", "1"}}), "ci"},
      {"cid:cid:a", Map({{"a", "1"}}), "cid:1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceContentIds(c.html, c.map), c.result) << c.html;
}

// Each source gives nullopt when it is not a cid source (no leading cid, or cid later inside a
// URL), an empty string when no entry matches, and otherwise the first entry that matches ignoring
// case; that is why CID:Logo@X gets logo.png, not other.png, and a name may contain a colon.
TEST(FixImageSources, PointsCidSourcesAtTheirFilesAndEmptiesUnmatchedOnes) {
  const auto map = Map({{"logo@x", "logo.png"}, {"LOGO@X", "other.png"}, {"a:b", "ab.png"}});
  const std::vector<std::string> sources = {"cid:logo@x",
                                            "CID:Logo@X",
                                            "cid:missing@x",
                                            "logo.png",
                                            "cidlogo@x",
                                            "cid:a:b",
                                            "ci",
                                            "https://example.net/cid:logo@x"};
  const std::vector<std::optional<std::string>> expected = {
      "logo.png", "logo.png", "", std::nullopt, "", "ab.png", std::nullopt, std::nullopt};
  EXPECT_EQ(FixImageSources(sources, map), expected);
}

}  // namespace
}  // namespace qlx::reader
