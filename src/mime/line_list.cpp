#include "mime/line_list.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace qlx::mime {

namespace {

using Text = std::string;
using OwnLines = std::deque<std::string>;  // a deque keeps its strings in place as it grows

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

// Views point into whole texts (from FromText) or into lines copied one by one (Append).
// A storage that is detached for appending keeps only the whole texts and copies the
// single lines it still shows, so owners never pile up however often lists are
// sliced and appended to.
struct LineList::Storage {
  std::vector<std::shared_ptr<const Text>> texts;
  std::vector<std::shared_ptr<const OwnLines>> borrowed;  // single lines of other storages
  std::shared_ptr<OwnLines> appended;                     // this storage's single lines
  std::vector<std::string_view> lines;

  const std::shared_ptr<const Text>* TextHolding(std::string_view line) const {
    const std::less<const char*> before;
    for (const auto& text : texts) {
      const char* first = text->data();
      const char* last = first + text->size();
      if (!before(line.data(), first) && !before(last, line.data() + line.size())) {
        return &text;
      }
    }
    return nullptr;
  }

  void Keep(const std::shared_ptr<const Text>& text) {
    if (std::find(texts.begin(), texts.end(), text) == texts.end()) {
      texts.push_back(text);
    }
  }

  // Adds a line of `from`, sharing its bytes when they lie in a whole text.
  void Add(std::string_view line, const Storage& from) {
    if (const auto* text = from.TextHolding(line)) {
      Keep(*text);
      lines.push_back(line);
    } else {
      lines.push_back(appended->emplace_back(line));
    }
  }
};

LineList::LineList(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) {
    Append(line);
  }
}

LineList LineList::FromText(std::string text) {
  auto whole = std::make_shared<const Text>(std::move(text));
  auto storage = std::make_shared<Storage>();
  const std::string_view all(*whole);
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < all.size()) {
    const char c = all[pos];
    if (c != '\r' && c != '\n') {
      ++pos;
      continue;
    }
    storage->lines.push_back(all.substr(start, pos - start));
    pos += (c == '\r' && pos + 1 < all.size() && all[pos + 1] == '\n') ? 2 : 1;
    start = pos;
  }
  if (start < all.size()) {
    storage->lines.push_back(all.substr(start));
  }
  storage->texts.push_back(std::move(whole));
  LineList list;
  list.m_end = storage->lines.size();
  list.m_storage = std::move(storage);
  return list;
}

LineList LineList::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("Cannot open file " + path);
  }
  std::string text;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) {
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), size);
    text.resize(static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) {
    throw std::runtime_error("Cannot read file " + path);
  }
  return FromText(std::move(text));
}

LineList::const_iterator LineList::begin() const noexcept {
  return m_storage ? m_storage->lines.data() + m_begin : nullptr;
}

LineList LineList::Slice(std::size_t first, std::size_t last) const {
  LineList result;
  last = std::min(last, size());
  first = std::min(first, last);
  if (first == last) {
    return result;
  }
  result.m_storage = m_storage;
  result.m_begin = m_begin + first;
  result.m_end = m_begin + last;
  return result;
}

LineList LineList::TrimmedRight() const {
  const bool needed = std::any_of(
      begin(), end(), [](std::string_view line) { return !line.empty() && IsBlank(line.back()); });
  if (!needed) {
    return *this;
  }
  auto storage = std::make_shared<Storage>();
  storage->texts = m_storage->texts;
  storage->borrowed = m_storage->borrowed;
  if (m_storage->appended) {
    storage->borrowed.push_back(m_storage->appended);
  }
  storage->lines.reserve(size());
  for (std::string_view line : *this) {
    while (!line.empty() && IsBlank(line.back())) {
      line.remove_suffix(1);
    }
    storage->lines.push_back(line);
  }
  LineList result;
  result.m_end = storage->lines.size();
  result.m_storage = std::move(storage);
  return result;
}

void LineList::MakeAppendable() {
  if (m_storage && m_storage.use_count() == 1 && m_begin == 0 && m_end == m_storage->lines.size() &&
      m_storage->appended) {
    return;
  }
  auto storage = std::make_shared<Storage>();
  storage->appended = std::make_shared<OwnLines>();
  if (m_storage) {
    storage->lines.reserve(size());
    for (std::string_view line : *this) {
      storage->Add(line, *m_storage);
    }
  }
  m_storage = std::move(storage);
  m_begin = 0;
  m_end = m_storage->lines.size();
}

void LineList::Append(std::string_view line) {
  MakeAppendable();
  m_storage->lines.push_back(m_storage->appended->emplace_back(line));
  ++m_end;
}

void LineList::Append(const LineList& other) {
  if (other.empty()) {
    return;
  }
  if (empty()) {
    *this = other;
    return;
  }
  const LineList source = other;  // shares the storage, so appending to itself detaches
  MakeAppendable();
  for (std::string_view line : source) {
    m_storage->Add(line, *source.m_storage);
  }
  m_end = m_storage->lines.size();
}

void LineList::Clear() noexcept {
  m_storage.reset();
  m_begin = 0;
  m_end = 0;
}

std::string LineList::JoinedWith(std::string_view lineEnd) const {
  std::size_t total = 0;
  for (std::string_view line : *this) {
    total += line.size() + lineEnd.size();
  }
  std::string text;
  text.reserve(total);
  for (std::string_view line : *this) {
    text.append(line);
    text.append(lineEnd);
  }
  return text;
}

std::vector<std::string> LineList::ToVector() const {
  return {begin(), end()};
}

bool operator==(const LineList& a, const LineList& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace qlx::mime
