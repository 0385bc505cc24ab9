/*
 * DecodeInlineWords scans a header value for "=?", lets FindWordEnd locate the matching "?=", and
 * hands each whole word to DecodeWord, which splits it into charset, encoding letter and payload
 * and converts the decoded bytes into the target charset.
 */
#include "mime/inline_words.h"

#include <algorithm>

#include "mime/text_utils.h"
#include "mime/transfer_decoders.h"

namespace qlx::mime {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Position of the "?" of the closing "?=" of the word that opens at `open`: the first "?"
// after the opening "=?" that is at least the third one met and is followed by "=".
std::size_t FindWordEnd(std::string_view rest, std::size_t open) {
  int marks = 0;
  // Counting starts after the opening "=?", and the bound keeps rest[n + 1] inside the text; in
  // "=?utf-8?Q?a?=" the third "?" is the one before "=", so the end is found there.
  for (std::size_t n = open + 2; n + 1 < rest.size(); ++n) {
    if (rest[n] != '?') {
      continue;
    }
    if (++marks >= 3 && rest[n + 1] == '=') {
      return n;
    }
  }
  return kNone;
}

bool HasVisibleText(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return !IsBlank(c); });
}

std::string DecodeWord(std::string_view word, CharsetId to) {
  const std::string_view inner = word.substr(2, word.size() - 4);
  const std::size_t mark = inner.find('?');
  // A word needs a "?" after the charset, one encoding letter and another "?"; anything shorter
  // comes back unchanged.
  if (mark == kNone || inner.size() < mark + 3 || inner[mark + 2] != '?') {
    return std::string(word);
  }
  const CharsetId charset = CharsetFromName(TextBefore(inner.substr(0, mark), "*"));
  const std::string_view encoded = inner.substr(mark + 3);
  switch (inner[mark + 1]) {
    case 'B':
    case 'b':
      return ConvertText(DecodeBase64Text(encoded), charset, to);
    case 'Q':
    case 'q': {
      std::string text(encoded);
      // Underscores turn into spaces before quoted-printable decoding, so an underscore that the
      // payload encodes is not turned into a space.
      std::replace(text.begin(), text.end(), '_', ' ');
      return ConvertText(DecodeQpText(text), charset, to);
    }
    default:
      return std::string(word);
  }
}

}  // namespace

std::string DecodeInlineWords(std::string_view value, CharsetId to) {
  std::string result;
  result.reserve(value.size());
  std::string_view rest = value;
  while (true) {
    const std::size_t open = rest.find("=?");
    const std::size_t end = open == kNone ? kNone : FindWordEnd(rest, open);
    if (end == kNone) {
      result += rest;
      return result;
    }
    const std::string_view lead = rest.substr(0, open);
    if (HasVisibleText(lead)) {
      result += lead;
    }
    result += DecodeWord(rest.substr(open, end + 2 - open), to);
    rest.remove_prefix(end + 2);
  }
}

}  // namespace qlx::mime
