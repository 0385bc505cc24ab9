/*
 * Checks and normalises header field values taken from received messages before they are copied
 * into headers this program writes, and collects the cid: targets of an HTML text. Scanner is a
 * small forward-only cursor over a media type text; ParseMediaType drives it through the type, the
 * subtype and then each ";"-separated parameter, dropping any parameter it cannot reproduce as
 * read. CleanContentId is the shared gate for ids: MessageIds applies it to each bracketed run,
 * and CidReferences lowercases ids so they match content ids lowercased the same way. No function
 * fails on bad input; what does not fit is dropped.
 */
#include "providers/maildir/mime_fields.h"

#include "platform/ascii.h"
#include "platform/utf.h"

namespace qlx::providers::maildir {

namespace {

// CR and LF count as blanks so folded header text is skipped like spaces.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

// RFC 2045 token characters.
bool IsTokenChar(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Space, control bytes and every non-ASCII byte end a token.
  if (byte <= 0x20 || byte >= 0x7F) {
    return false;
  }
  return std::string_view("()<>@,;:\\\"/[]?=").find(c) == std::string_view::npos;
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : m_text(text) {}

  bool AtEnd() const { return m_pos >= m_text.size(); }
  // Peek does no bounds check; each caller tests AtEnd first.
  char Peek() const { return m_text[m_pos]; }
  void Skip() { ++m_pos; }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(Peek())) {
      ++m_pos;
    }
  }
  // Gives an empty string when the cursor is not on a token character, which ParseMediaType takes
  // as a missing type, subtype or name.
  std::string Token() {
    const std::size_t start = m_pos;
    while (!AtEnd() && IsTokenChar(Peek())) {
      ++m_pos;
    }
    return std::string(m_text.substr(start, m_pos - start));
  }
  // A quoted string without its quotes and escapes, or the run up to the next ";" or blank.
  std::string Value() {
    std::string value;
    if (!AtEnd() && Peek() == '"') {
      ++m_pos;
      while (!AtEnd() && Peek() != '"') {
        // A backslash takes the next character literally; a backslash as the very last byte is
        // kept as itself, and an unterminated quote takes the rest of the text.
        if (Peek() == '\\' && m_pos + 1 < m_text.size()) {
          ++m_pos;
        }
        value += Peek();
        ++m_pos;
      }
      if (!AtEnd()) {
        ++m_pos;
      }
      return value;
    }
    while (!AtEnd() && Peek() != ';' && !IsBlank(Peek())) {
      value += Peek();
      ++m_pos;
    }
    return value;
  }
  // Stops on c without consuming it, so the caller's loop sees the ";" next and handles it.
  void SkipPast(char c) {
    while (!AtEnd() && Peek() != c) {
      ++m_pos;
    }
  }

 private:
  std::string_view m_text;
  std::size_t m_pos = 0;
};

}  // namespace

std::string MediaType::Value(std::string_view name) const {
  for (const auto& [key, value] : parameters) {
    if (key == name) {
      return value;
    }
  }
  return {};
}

std::optional<MediaType> ParseMediaType(std::string_view text) {
  Scanner scan(text);
  scan.SkipBlanks();
  MediaType media;
  media.type = platform::ToLowerAscii(scan.Token());
  // Example: "text" alone, "/plain" and "text /plain" all give nothing, since a blank ends the
  // type token before the slash.
  if (media.type.empty() || scan.AtEnd() || scan.Peek() != '/') {
    return std::nullopt;
  }
  scan.Skip();
  media.subtype = platform::ToLowerAscii(scan.Token());
  if (media.subtype.empty()) {
    return std::nullopt;
  }
  scan.SkipBlanks();
  while (!scan.AtEnd()) {
    // Anything left after a parameter that is not a ";" (a stray word, a bare name) is skipped up
    // to the next ";".
    if (scan.Peek() != ';') {
      scan.SkipPast(';');
      continue;
    }
    scan.Skip();
    scan.SkipBlanks();
    const std::string name = platform::ToLowerAscii(scan.Token());
    scan.SkipBlanks();
    // A name without "=" is dropped; the loop then skips to the next ";".
    if (scan.AtEnd() || scan.Peek() != '=') {
      continue;
    }
    scan.Skip();
    scan.SkipBlanks();
    const std::string value = scan.Value();
    scan.SkipBlanks();
    // Encoded (RFC 2231) names would be written encoded a second time.
    const bool usable = !name.empty() && name.find('*') == std::string::npos && name != "name" &&
                        name != "filename" && name != "boundary";
    bool clean = true;
    // Example: a quoted value holding a tab or a line feed drops the whole parameter.
    for (char c : value) {
      clean = clean && !IsControl(static_cast<unsigned char>(c));
    }
    if (usable && clean) {
      media.parameters.emplace_back(name, value);
    }
  }
  return media;
}

std::optional<std::string> CleanContentId(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  // Brackets come off only as a pair; "<abc" keeps its "<" and then fails the check below.
  if (text.size() >= 2 && text.front() == '<' && text.back() == '>') {
    text = text.substr(1, text.size() - 2);
  }
  if (text.empty()) {
    return std::nullopt;
  }
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || std::string_view("<>\"\\()").find(c) != std::string::npos) {
      return std::nullopt;
    }
  }
  return std::string(text);
}

std::vector<std::string> MessageIds(std::string_view text) {
  std::vector<std::string> ids;
  std::size_t pos = 0;
  while ((pos = text.find('<', pos)) != std::string_view::npos) {
    const std::size_t end = text.find('>', pos + 1);
    if (end == std::string_view::npos) {
      break;
    }
    const std::string_view inside = text.substr(pos + 1, end - pos - 1);
    // The size check rejects ids that needed trimming, such as "< a@b >", so only ids written
    // exactly between their brackets pass.
    if (const auto id = CleanContentId(inside); id && id->size() == inside.size()) {
      ids.push_back("<" + *id + ">");
    }
    // Scanning resumes after the ">", so one bad id does not stop the later ones.
    pos = end + 1;
  }
  return ids;
}

std::set<std::string> CidReferences(std::string_view html) {
  std::set<std::string> ids;
  for (std::size_t pos = 0; pos + 4 <= html.size(); ++pos) {
    if (!platform::StartsWithIgnoringAsciiCase(html.substr(pos), "cid:")) {
      continue;
    }
    std::string id;
    std::size_t at = pos + 4;
    for (; at < html.size(); ++at) {
      const char c = html[at];
      // An id ends at a blank, a quote, a bracket, or a "#" or "?" that starts a fragment or
      // query.
      if (IsBlank(c) || std::string_view("\"'()<>#?").find(c) != std::string_view::npos) {
        break;
      }
      // Example: "cid:img%40one" gives "img@one"; a "%" not followed by two hex digits is kept as
      // it is.
      if (c == '%' && at + 2 < html.size() && platform::HexDigitValue(html[at + 1]) >= 0 &&
          platform::HexDigitValue(html[at + 2]) >= 0) {
        id += static_cast<char>(platform::HexDigitValue(html[at + 1]) * 16 +
                                platform::HexDigitValue(html[at + 2]));
        at += 2;
        continue;
      }
      id += c;
    }
    if (!id.empty()) {
      ids.insert(platform::ToLowerAscii(id));
    }
    // The loop's ++pos then lands on the character that ended the id.
    pos = at - 1;
  }
  return ids;
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    // Only multibyte sequences go through DecodeUtf8, whose length of 0 means an invalid sequence;
    // empty input counts as valid.
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    char32_t codePoint = 0;
    const std::size_t length = platform::DecodeUtf8(bytes, pos, codePoint);
    if (length == 0) {
      return false;
    }
    pos += length;
  }
  return true;
}

}  // namespace qlx::providers::maildir
