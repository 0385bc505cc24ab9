#pragma once

// An ordered list of text lines without their line ends.
//
// Lines are views into shared, immutable storage: a sub-range of a list (a part's lines
// inside its parent's) or a copy of a list costs no copy of the bytes, so the body of a
// large message exists once however deeply its parts nest. Appending to a list whose
// storage is shared detaches it first (the lines' bytes stay shared).

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qlx::mime {

class LineList {
 public:
  using const_iterator = const std::string_view*;

  LineList() = default;
  LineList(std::initializer_list<std::string_view> lines);

  /// Splits text at CR LF, a lone CR or a lone LF. A line end at the very end of the
  /// text does not start another (empty) line.
  static LineList FromText(std::string text);

  /// The lines of a file, split as FromText does. Throws std::runtime_error when the file
  /// cannot be read.
  static LineList FromFile(const std::string& path);

  std::size_t size() const noexcept { return m_end - m_begin; }
  bool empty() const noexcept { return m_begin == m_end; }
  std::string_view operator[](std::size_t index) const noexcept { return begin()[index]; }
  std::string_view back() const noexcept { return begin()[size() - 1]; }
  const_iterator begin() const noexcept;
  const_iterator end() const noexcept { return begin() + size(); }

  /// Lines [first, last) of this list, sharing its storage. Out-of-range bounds are clamped.
  LineList Slice(std::size_t first, std::size_t last) const;
  /// Lines from `first` to the end.
  LineList Slice(std::size_t first) const { return Slice(first, size()); }

  /// The same lines, each without trailing bytes of code 32 or below. Shares the storage,
  /// and returns this list itself when no line has such bytes.
  LineList TrimmedRight() const;

  void Append(std::string_view line);
  /// Appends every line of `other`, sharing its storage.
  void Append(const LineList& other);
  void Clear() noexcept;

  /// Every line followed by `lineEnd`, the last one included.
  std::string JoinedWith(std::string_view lineEnd) const;

  std::vector<std::string> ToVector() const;

  friend bool operator==(const LineList& a, const LineList& b);

 private:
  class Text;
  struct Storage;

  static LineList OfText(std::shared_ptr<const Text> whole);

  void MakeAppendable();

  std::shared_ptr<Storage> m_storage;
  std::size_t m_begin = 0;
  std::size_t m_end = 0;
};

}  // namespace qlx::mime
