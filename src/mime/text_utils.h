#pragma once

// Small pure helpers on 8-bit text (bytes, never assumed to be UTF-8).

#include <cstddef>
#include <string>
#include <string_view>

namespace qlx::mime {

/// True for the bytes that trimming removes: every byte of code 32 or below.
constexpr bool IsBlank(char c) noexcept {
  return static_cast<unsigned char>(c) <= 32;
}

/// The text without bytes of code 32 or below at both ends.
std::string Trim(std::string_view text);

/// The text without bytes of code 32 or below at its end.
std::string TrimRight(std::string_view text);

/// The text before the first occurrence of `delimiter`; the whole text when it does not
/// occur. An empty delimiter never occurs.
std::string TextBefore(std::string_view text, std::string_view delimiter);

/// The text after the first occurrence of `delimiter`; the whole text when it does not
/// occur. An empty delimiter never occurs.
std::string TextAfter(std::string_view text, std::string_view delimiter);

/// Returns the text of `rest` before `delimiter` and leaves in `rest` the text after it
/// (empty when the delimiter does not occur). Both lose leading and trailing spaces
/// (the space character only). An empty delimiter never occurs, so `rest` always
/// shrinks and a loop "while rest is not empty" ends.
std::string TakeToken(std::string& rest, std::string_view delimiter);

/// Like TakeToken, but a delimiter inside a stretch opened and closed by `quote` does not
/// count, the quotes stay in the result, there is no escape character and nothing is
/// trimmed. ⟨"a,b",c⟩ with "," and '"' gives ⟨"a,b"⟩ and leaves ⟨c⟩.
std::string TakeQuotedToken(std::string& rest, std::string_view delimiter, char quote);

/// The same two operations on a view into text that the caller keeps alive: `rest` is
/// narrowed instead of copied, so splitting a long value costs time in proportion to it
/// (the std::string forms copy the remainder at every call; use these in loops).
std::string TakeToken(std::string_view& rest, std::string_view delimiter);
std::string TakeQuotedToken(std::string_view& rest, std::string_view delimiter, char quote);

/// The text between the first `open` mark and its matching `close` mark, nested pairs
/// counted: ⟨x<a<b>c>y⟩ gives ⟨a<b>c⟩. The text unchanged when either mark is missing.
std::string TextBetween(std::string_view open, std::string_view close, std::string_view text);

namespace detail {
bool IsContinuationLine(std::string_view line) noexcept;
void AppendContinuation(std::string& logical, std::string_view line);
}  // namespace detail

/// Reads one logical header line starting at `lines[index]` and advances `index` past
/// every line it consumed. A following line continues it when it starts with a space, a
/// tab, a double quote, a colon or an equals sign; it is joined with one space, trimmed
/// and with its tabs turned into spaces. An empty first line gives empty text and is
/// consumed. The result loses its trailing bytes of code 32 or below.
///
/// `Lines` is any random-access container (`size()`, `operator[]`) whose elements convert
/// to std::string_view. An `index` at or past the end gives empty text and stays.
template <class Lines>
std::string UnfoldHeaderLine(const Lines& lines, std::size_t& index) {
  const std::size_t count = lines.size();
  if (index >= count) {
    return {};
  }
  std::string logical{std::string_view(lines[index])};
  ++index;
  if (!logical.empty()) {
    while (index < count) {
      const std::string_view next(lines[index]);
      if (!detail::IsContinuationLine(next)) {
        break;
      }
      detail::AppendContinuation(logical, next);
      ++index;
    }
  }
  return TrimRight(logical);
}

}  // namespace qlx::mime
