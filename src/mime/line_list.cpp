#include "mime/line_list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "errors/file_error.h"

namespace qlx::mime {

namespace {

// Bytes of lines appended one by one, in blocks that never move; small lists (a part's few
// header lines) take one small block.
class OwnLines {
 public:
  std::string_view Store(std::string_view line) {
    if (line.size() > m_left) {
      const std::size_t size = std::max(line.size(), m_nextBlock);
      m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
      m_cursor = m_blocks.back().get();
      m_left = size;
      m_nextBlock = std::min(m_nextBlock * 2, kLargestBlock);
    }
    if (line.empty()) {
      return {};
    }
    std::memcpy(m_cursor, line.data(), line.size());
    const std::string_view stored(m_cursor, line.size());
    m_cursor += line.size();
    m_left -= line.size();
    return stored;
  }

 private:
  static constexpr std::size_t kLargestBlock = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> m_blocks;
  char* m_cursor = nullptr;
  std::size_t m_left = 0;
  std::size_t m_nextBlock = 128;
};

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

// A whole text: a string handed in, or the bytes of a file read without first zero-filling
// a buffer of its size.
class LineList::Text {
 public:
  explicit Text(std::string text) : m_owned(std::move(text)), m_bytes(m_owned) {}
  Text(std::unique_ptr<char[]> raw, std::size_t size)
      : m_raw(std::move(raw)), m_bytes(m_raw.get(), size) {}
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  std::string_view Bytes() const { return m_bytes; }

 private:
  std::string m_owned;
  std::unique_ptr<char[]> m_raw;
  std::string_view m_bytes;
};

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
      const char* first = text->Bytes().data();
      const char* last = first + text->Bytes().size();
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
      lines.push_back(appended->Store(line));
    }
  }
};

LineList::LineList(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) {
    Append(line);
  }
}

namespace {

// Splits at CR LF, a lone CR or a lone LF with memchr, remembering the next LF so that a
// line full of lone CRs is still scanned once.
void SplitLines(std::string_view all, std::vector<std::string_view>& lines) {
  const char* p = all.data();
  const char* const end = p + all.size();
  const char* lf = nullptr;
  while (p < end) {
    if (!lf || lf < p) {
      lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (!lf) {
        lf = end;
      }
    }
    const auto* cr =
        static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(lf - p)));
    const char* stop = cr ? cr : lf;
    lines.emplace_back(p, static_cast<std::size_t>(stop - p));
    if (stop == end) {
      break;
    }
    p = (cr && cr + 1 < end && cr[1] == '\n') ? cr + 2 : stop + 1;
  }
}

}  // namespace

LineList LineList::OfText(std::shared_ptr<const Text> whole) {
  auto storage = std::make_shared<Storage>();
  SplitLines(whole->Bytes(), storage->lines);
  storage->texts.push_back(std::move(whole));
  LineList list;
  list.m_end = storage->lines.size();
  list.m_storage = std::move(storage);
  return list;
}

LineList LineList::FromText(std::string text) {
  return OfText(std::make_shared<const Text>(std::move(text)));
}

LineList LineList::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw errors::FileError(errors::FileAction::kOpenFile, path, errno);
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0 || !in) {
    throw errors::FileError(errors::FileAction::kReadFile, path, errno);
  }
  auto raw = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
  in.read(raw.get(), size);
  if (in.bad()) {
    throw errors::FileError(errors::FileAction::kReadFile, path, errno);
  }
  return OfText(
      std::make_shared<const Text>(std::move(raw), static_cast<std::size_t>(in.gcount())));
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
  m_storage->lines.push_back(m_storage->appended->Store(line));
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
