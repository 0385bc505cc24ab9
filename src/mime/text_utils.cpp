/*
 * Cuts, trims and splits byte text for header parsing. The shared search treats an empty delimiter
 * as absent, so each token cutter either finds a real delimiter or takes all that is left, and
 * loops over the view forms always shrink their input. The string overloads wrap the view forms
 * and copy the remainder back. TextBetween counts nested marks, and the detail pair lets the
 * header's UnfoldHeaderLine template test and join folded lines.
 */
#include "mime/text_utils.h"

namespace qlx::mime {
namespace {

// Position of the first occurrence, or npos; an empty delimiter never occurs so that
// token loops always make progress.
std::size_t FindDelimiter(std::string_view text, std::string_view delimiter) {
  // std::string_view::find would report an empty needle at position 0, and a token loop would then
  // never consume anything.
  if (delimiter.empty()) {
    return std::string_view::npos;
  }
  return text.find(delimiter);
}

std::string_view TrimSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string_view TrimView(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) {
    ++begin;
  }
  while (end > begin && IsBlank(text[end - 1])) {
    --end;
  }
  return text.substr(begin, end - begin);
}

}  // namespace

std::string Trim(std::string_view text) {
  return std::string(TrimView(text));
}

std::string TrimRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) {
    --end;
  }
  return std::string(text.substr(0, end));
}

std::string TextBefore(std::string_view text, std::string_view delimiter) {
  const std::size_t at = FindDelimiter(text, delimiter);
  return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

std::string TextAfter(std::string_view text, std::string_view delimiter) {
  const std::size_t at = FindDelimiter(text, delimiter);
  return std::string(at == std::string_view::npos ? text : text.substr(at + delimiter.size()));
}

std::string TakeToken(std::string_view& rest, std::string_view delimiter) {
  const std::size_t at = FindDelimiter(rest, delimiter);
  if (at == std::string_view::npos) {
    std::string token(TrimSpaces(rest));
    rest = {};
    return token;
  }
  std::string token(TrimSpaces(rest.substr(0, at)));
  // The remainder loses its spaces too, so "a ; b" split at ";" gives "a" and leaves "b".
  rest = TrimSpaces(rest.substr(at + delimiter.size()));
  return token;
}

std::string TakeToken(std::string& rest, std::string_view delimiter) {
  std::string_view view(rest);
  std::string token = TakeToken(view, delimiter);
  rest = std::string(view);
  return token;
}

std::string TakeQuotedToken(std::string_view& rest, std::string_view delimiter, char quote) {
  bool inside = false;
  std::size_t n = 0;
  while (n < rest.size()) {
    if (inside) {
      // Inside quotes only the closing quote matters; it ends the stretch and stays in the token.
      inside = rest[n] != quote;
      ++n;
      continue;
    }
    if (!delimiter.empty() && rest.substr(n).starts_with(delimiter)) {
      std::string token(rest.substr(0, n));
      rest.remove_prefix(n + delimiter.size());
      return token;
    }
    inside = rest[n] == quote;
    ++n;
  }
  // No delimiter outside quotes, an unclosed quote included, makes the whole rest the token.
  std::string token(rest);
  rest = {};
  return token;
}

std::string TakeQuotedToken(std::string& rest, std::string_view delimiter, char quote) {
  std::string_view view(rest);
  std::string token = TakeQuotedToken(view, delimiter, quote);
  rest = std::string(view);
  return token;
}

std::string TextBetween(std::string_view open, std::string_view close, std::string_view text) {
  // Text made of nothing but the two marks, such as "<>", is an empty pair.
  if (text.size() == open.size() + close.size() && text.starts_with(open) &&
      text.ends_with(close)) {
    return {};
  }
  if (text.size() < open.size() + close.size()) {
    return std::string(text);
  }
  const std::size_t openAt = FindDelimiter(text, open);
  if (openAt == std::string_view::npos) {
    return std::string(text);
  }
  const std::string_view s = text.substr(openAt + open.size());
  if (FindDelimiter(s, close) == std::string_view::npos) {
    return std::string(text);
  }
  std::string result;
  int depth = 1;
  // Every position where close could still begin; a trailing stretch shorter than close
  // is never reached.
  for (std::size_t n = 0; n + close.size() <= s.size(); ++n) {
    const std::string_view here = s.substr(n);
    // Close is tested before open. Trace of "x<a<b>c>y": s is "a<b>c>y"; "<" raises the depth to
    // 2, the first ">" lowers it to 1 and is kept, the second lowers it to 0 and stops, giving
    // "a<b>c".
    if (here.starts_with(close)) {
      if (--depth == 0) {
        break;
      }
    }
    if (!open.empty() && here.starts_with(open)) {
      ++depth;
    }
    result += s[n];
  }
  return result;
}

namespace detail {

bool IsContinuationLine(std::string_view line) noexcept {
  if (line.empty()) {
    return false;
  }
  const char first = line.front();
  return first == ' ' || first == '\t' || first == '"' || first == ':' || first == '=';
}

void AppendContinuation(std::string& logical, std::string_view line) {
  const std::string_view trimmed = TrimView(line);
  // start points past the joining space, so tabs already in the logical line stay; TrimView has
  // removed the new line's outer tabs, so only its inner tabs become spaces.
  logical += ' ';
  const std::size_t start = logical.size();
  logical += trimmed;
  for (std::size_t n = start; n < logical.size(); ++n) {
    if (logical[n] == '\t') {
      logical[n] = ' ';
    }
  }
}

}  // namespace detail
}  // namespace qlx::mime
