/*
 * Rewrites cid: references in HTML into the values of the inline map, and does the same lookup for
 * image sources. ReplaceContentIds builds a NameTrie of the map's names once per call and jumps
 * from colon to colon. Where "cid" comes just before a colon in text not yet copied, it asks the
 * trie for the lowest-indexed name that starts the text after the colon. A match replaces "cid:"
 * and the name with the entry's value.
 */
#include "reader/core/cid_links.h"

#include <climits>
#include <cstring>
#include <utility>

#include "mime/text_utils.h"
#include "platform/ascii.h"

namespace qlx::reader {
namespace {

// The trie's edge for `c`: letter case aside, as a byte.
unsigned char Lower(char c) {
  return static_cast<unsigned char>(platform::ToLowerAscii(c));
}

// The map's names in a trie over their lower-cased bytes; each node keeps the lowest index
// of an entry whose name ends there.
class NameTrie {
 public:
  explicit NameTrie(const std::vector<InlineEntry>& map) : m_nodes(1) {
    for (std::size_t i = 0; i < map.size(); ++i) {
      std::size_t node = 0;
      for (const char c : map[i].Name)
        node = FindOrMake(node, Lower(c));
      // Duplicate names, letter case aside, keep the lowest index: "a.png" at 0 and "A.PNG" at 1
      // end at one node holding 0.
      if (m_nodes[node].entry > static_cast<int>(i))
        m_nodes[node].entry = static_cast<int>(i);
    }
  }

  // The lowest entry index whose name starts `text`, with the name's length; -1 when none.
  std::pair<int, std::size_t> FirstMatch(std::string_view text) const {
    // The root holds an entry only when some name is empty, which matches with length 0.
    std::pair<int, std::size_t> best{m_nodes[0].entry, 0};
    std::size_t node = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
      node = Find(node, Lower(text[k]));
      if (node == 0)
        break;
      // The lowest index wins, not the longest name: with "img" at 0 and "img1" at 1, the text
      // "img12" gives (0, 3).
      if (m_nodes[node].entry < best.first)
        best = {m_nodes[node].entry, k + 1};
    }
    if (best.first == INT_MAX)
      best.first = -1;
    return best;
  }

 private:
  struct Node {
    int entry = INT_MAX;
    std::vector<std::pair<unsigned char, std::size_t>> children;
  };

  // 0 when there is no such child (the root is never one).
  std::size_t Find(std::size_t node, unsigned char c) const {
    for (const auto& [key, child] : m_nodes[node].children) {
      if (key == c)
        return child;
    }
    return 0;
  }

  std::size_t FindOrMake(std::size_t node, unsigned char c) {
    if (const std::size_t child = Find(node, c); child != 0)
      return child;
    // The new node's index is size - 1, and m_nodes[node] is looked up only after the push, since
    // the push may have moved the vector.
    m_nodes.emplace_back();
    m_nodes[node].children.emplace_back(c, m_nodes.size() - 1);
    return m_nodes.size() - 1;
  }

  std::vector<Node> m_nodes;
};

bool IsCidAt(std::string_view text, std::size_t position) {
  return platform::StartsWithIgnoringAsciiCase(text.substr(position), "cid");
}

}  // namespace

std::string ReplaceContentIds(std::string_view html, const std::vector<InlineEntry>& map) {
  if (map.empty())
    return std::string(html);
  const NameTrie names(map);
  std::string result;
  result.reserve(html.size());
  std::size_t copied = 0;  // html[0, copied) is in result
  std::size_t search = 0;
  while (search < html.size()) {
    const void* found = std::memchr(html.data() + search, ':', html.size() - search);
    if (found == nullptr)
      break;
    const std::size_t colon = static_cast<const char*>(found) - html.data();
    search = colon + 1;
    // Requiring colon >= copied + 3 keeps "cid" out of text already copied and keeps colon - 3
    // from going below zero: in "src=cid:x" the colon is at 7 and html[4, 7) is checked.
    if (colon < copied + 3 || !IsCidAt(html, colon - 3))
      continue;
    const auto [entry, length] = names.FirstMatch(html.substr(colon + 1));
    if (entry < 0)
      continue;
    result.append(html, copied, colon - 3 - copied);
    result += map[static_cast<std::size_t>(entry)].Value;
    // With copied at 0, a colon at 7 and a name of length 4, copying resumes at 12.
    copied = colon + 1 + length;
    search = copied;
  }
  result.append(html, copied);
  return result;
}

std::vector<std::optional<std::string>> FixImageSources(const std::vector<std::string>& sources,
                                                        const std::vector<InlineEntry>& map) {
  std::vector<std::optional<std::string>> result(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const std::string& source = sources[i];
    if (source.size() < 3 || !IsCidAt(source, 0))
      continue;
    const InlineEntry* entry = FindInline(map, mime::TextAfter(source, ":"));
    // An unmatched cid: source gets an empty string, while a source that is not cid: stays
    // nullopt.
    result[i] = entry == nullptr ? std::string() : entry->Value;
  }
  return result;
}

}  // namespace qlx::reader
