/*
 * Reads the first word of a priority header's value as a number from 1 to 5 or a keyword, and maps
 * it to one of four levels; anything else gives Unknown.
 */
#include "mime/header_priority.h"

#include <algorithm>
#include <string>

#include "mime/text_utils.h"
#include "platform/ascii.h"

namespace qlx::mime {

namespace {

MessagePriority FromNumber(std::string_view digits) {
  // Leading zeros do not change the number; anything longer than one digit is out of range.
  const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
  // Leading zeros are stripped before the check, so "003" leaves "3" and gives Normal, while "10"
  // leaves two digits and gives Unknown. "000" leaves nothing, because min turns npos into the
  // size, and gives Unknown.
  const std::string_view significant = digits.substr(first);
  if (significant.size() != 1) {
    return MessagePriority::Unknown;
  }
  switch (significant[0]) {
    case '1':
    case '2':
      return MessagePriority::High;
    case '3':
      return MessagePriority::Normal;
    case '4':
    case '5':
      return MessagePriority::Low;
    default:
      return MessagePriority::Unknown;
  }
}

}  // namespace

MessagePriority PriorityFromText(std::string_view line) {
  const std::string word = TextBefore(Trim(TextAfter(line, ":")), " ");
  // Only an all-digit word goes to FromNumber. An empty word fails every keyword test below and
  // gives Unknown.
  if (!word.empty() &&
      std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return FromNumber(word);
  }
  const std::string lower = platform::ToLowerAscii(word);
  // Keywords are compared in lower case, so "URGENT" and "High" both give High.
  if (lower == "urgent" || lower == "high" || lower == "highest") {
    return MessagePriority::High;
  }
  if (lower == "normal" || lower == "medium") {
    return MessagePriority::Normal;
  }
  if (lower == "low" || lower == "lowest" || lower == "no-priority" || lower == "non-urgent") {
    return MessagePriority::Low;
  }
  return MessagePriority::Unknown;
}

}  // namespace qlx::mime
