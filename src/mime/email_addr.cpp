#include "mime/email_addr.h"

#include "mime/text_utils.h"

namespace qlx::mime {

namespace {

// The text after the first `open` up to the next `close` (to the end when none follows).
std::string_view Enclosed(std::string_view text, std::size_t openAt, char close) {
  const std::string_view after = text.substr(openAt + 1);
  return after.substr(0, after.find(close));
}

}  // namespace

std::string GetEmailAddr(std::string_view text) {
  return Trim(TextBefore(TextAfter(text, "<"), ">"));
}

std::string GetEmailDesc(std::string_view text) {
  const std::string value = Trim(text);
  const std::string_view v(value);
  if (const std::size_t quote = v.find('"'); quote != std::string_view::npos) {
    return Trim(Enclosed(v, quote, '"'));
  }
  if (const std::size_t angle = v.find('<'); angle != std::string_view::npos) {
    return Trim(v.substr(0, angle));
  }
  if (const std::size_t paren = v.find('('); paren != std::string_view::npos) {
    return Trim(Enclosed(v, paren, ')'));
  }
  return {};
}

}  // namespace qlx::mime
