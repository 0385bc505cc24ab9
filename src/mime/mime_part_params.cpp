// Parameters of MIME header values: the plain form and the RFC 2231 form.

#include <map>
#include <optional>
#include <vector>

#include "mime/header_text.h"
#include "mime/mime_part.h"
#include "mime/text_utils.h"
#include "platform/ascii.h"

namespace qlx::mime {

namespace {

using detail::TrimView;

// The next ";"-separated item of a header value, trimmed; a ";" inside double quotes does
// not count. The same split as TakeQuotedToken, as a view: a header value can hold
// millions of items and each is looked at for every parameter asked for.
std::string_view NextItem(std::string_view& rest) {
  bool quoted = false;
  std::size_t n = 0;
  while (n < rest.size() && (quoted || rest[n] != ';')) {
    if (rest[n] == '"') {
      quoted = !quoted;
    }
    ++n;
  }
  const std::string_view item = rest.substr(0, n);
  rest.remove_prefix(n < rest.size() ? n + 1 : n);
  return TrimView(item);
}

struct Section {
  bool extended = false;
  std::string value;
};

// Section numbers beyond this are ignored; no real header value has that many pieces.
constexpr std::size_t kMaxSectionDigits = 6;

}  // namespace

std::string TMimePart::Unquote(std::string_view text, char quote) {
  if (text.empty() || (text.size() == 2 && text[0] == quote && text[1] == quote)) {
    return {};
  }
  std::string result;
  result.reserve(text.size());
  bool inside = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != quote) {
      result.push_back(c);
    } else if (!inside) {
      inside = true;
    } else if (i + 1 < text.size() && text[i + 1] == quote) {
      result.push_back(quote);
      ++i;
    } else {
      inside = false;
    }
  }
  return result;
}

std::string TMimePart::HeaderParameter(std::string_view value, std::string_view name) const {
  std::string_view rest = value;
  while (!rest.empty()) {
    const std::string_view item = NextItem(rest);
    if (!platform::StartsWithIgnoringAsciiCase(item, name)) {
      continue;
    }
    const std::string_view remainder = TrimView(item.substr(name.size()));
    if (remainder.empty()) {
      break;
    }
    if (remainder[0] == '=') {
      std::string plain = Unquote(TrimView(remainder.substr(1)), '"');
      if (!plain.empty()) {
        return plain;
      }
      break;
    }
  }
  return ExtendedParameter(value, name);
}

// The RFC 2231 form: name*=charset'lang'%XX.. as one piece, or sections name*0*=, name*1=,
// ... joined in order up to the first missing number; sections with a "*" are
// percent-encoded, the first of them carries the charset.
std::string TMimePart::ExtendedParameter(std::string_view value, std::string_view name) const {
  std::map<std::size_t, Section> sections;
  std::optional<Section> whole;
  std::string_view rest = value;
  while (!rest.empty()) {
    const std::string_view item = NextItem(rest);
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) {
      continue;
    }
    const std::string_view attribute = TrimView(item.substr(0, equals));
    if (attribute.size() <= name.size() ||
        !platform::StartsWithIgnoringAsciiCase(attribute, name) || attribute[name.size()] != '*') {
      continue;
    }
    std::string_view suffix = attribute.substr(name.size() + 1);
    Section section;
    section.value = TrimView(item.substr(equals + 1));
    if (!section.value.empty() && section.value[0] == '"') {
      section.value = Unquote(section.value, '"');
    }
    if (suffix.empty()) {
      section.extended = true;
      if (!whole) {
        whole = std::move(section);
      }
      continue;
    }
    section.extended = suffix.back() == '*';
    if (section.extended) {
      suffix.remove_suffix(1);
    }
    if (suffix.empty() || suffix.size() > kMaxSectionDigits ||
        suffix.find_first_not_of("0123456789") != std::string_view::npos) {
      continue;
    }
    sections.try_emplace(std::stoul(std::string(suffix)), std::move(section));
  }

  std::vector<const Section*> ordered;
  if (whole) {
    ordered.push_back(&*whole);
  } else {
    for (std::size_t number = 0;; ++number) {
      const auto found = sections.find(number);
      if (found == sections.end()) {
        break;
      }
      ordered.push_back(&found->second);
    }
  }
  if (ordered.empty()) {
    return {};
  }

  std::string charset;
  std::string bytes;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    std::string_view piece = ordered[i]->value;
    if (!ordered[i]->extended) {
      bytes.append(piece);
      continue;
    }
    if (i == 0) {
      const std::size_t first = piece.find('\'');
      const std::size_t second =
          first == std::string_view::npos ? first : piece.find('\'', first + 1);
      if (second != std::string_view::npos) {
        charset = piece.substr(0, first);
        piece.remove_prefix(second + 1);
      }
    }
    bytes += platform::PercentDecode(piece);
  }
  if (charset.empty()) {
    return bytes;
  }
  return ConvertText(bytes, CharsetFromName(charset), m_outputCharset);
}

}  // namespace qlx::mime
