/*
 * Turns HTML into readable plain text, and finds or rewrites the charset named in <meta> tags of
 * the head. HtmlToText walks the input once. It skips comments, skips script, style, head and
 * title elements through their end tags, turns block tags into line or paragraph breaks through
 * TextBuilder, decodes character references with DecodeReference and copies every other byte.
 * DeclaredCharsetSpans locates the declared names; HtmlDeclaredCharset reads the first of them,
 * HtmlRedeclaredCharset overwrites all of them, and HtmlAsUtf8 uses the name to convert the page
 * to UTF-8.
 */
#include "mime/html_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <vector>

#include "mime/charsets.h"
#include "mime/mime_part_html.h"
#include "platform/ascii.h"
#include "platform/utf.h"

namespace qlx::mime {
namespace {

struct NamedReference {
  const char* name;
  std::uint32_t value;
};

// Names are compared case-sensitively, so "AMP" is not found and its "&" stays as text.
constexpr NamedReference kNamedReferences[] = {
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},        {"quot", '"'},     {"apos", '\''},
    {"nbsp", 0xA0},    {"shy", 0xAD},     {"copy", 0xA9},     {"reg", 0xAE},     {"trade", 0x2122},
    {"mdash", 0x2014}, {"ndash", 0x2013}, {"hellip", 0x2026}, {"laquo", 0xAB},   {"raquo", 0xBB},
    {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"sbquo", 0x201A},  {"ldquo", 0x201C}, {"rdquo", 0x201D},
    {"bdquo", 0x201E}, {"bull", 0x2022},  {"middot", 0xB7},   {"euro", 0x20AC},  {"pound", 0xA3},
    {"yen", 0xA5},     {"cent", 0xA2},    {"sect", 0xA7},     {"para", 0xB6},    {"deg", 0xB0},
    {"plusmn", 0xB1},  {"times", 0xD7},   {"divide", 0xF7},   {"micro", 0xB5},   {"iexcl", 0xA1},
    {"iquest", 0xBF},  {"Auml", 0xC4},    {"Ouml", 0xD6},     {"Uuml", 0xDC},    {"auml", 0xE4},
    {"ouml", 0xF6},    {"uuml", 0xFC},    {"szlig", 0xDF},    {"Aacute", 0xC1},  {"aacute", 0xE1},
    {"Agrave", 0xC0},  {"agrave", 0xE0},  {"Acirc", 0xC2},    {"acirc", 0xE2},   {"Aring", 0xC5},
    {"aring", 0xE5},   {"AElig", 0xC6},   {"aelig", 0xE6},    {"Ccedil", 0xC7},  {"ccedil", 0xE7},
    {"Eacute", 0xC9},  {"eacute", 0xE9},  {"Egrave", 0xC8},   {"egrave", 0xE8},  {"Ecirc", 0xCA},
    {"ecirc", 0xEA},   {"Euml", 0xCB},    {"euml", 0xEB},     {"Iacute", 0xCD},  {"iacute", 0xED},
    {"Icirc", 0xCE},   {"icirc", 0xEE},   {"Iuml", 0xCF},     {"iuml", 0xEF},    {"Ntilde", 0xD1},
    {"ntilde", 0xF1},  {"Oacute", 0xD3},  {"oacute", 0xF3},   {"Ocirc", 0xD4},   {"ocirc", 0xF4},
    {"Oslash", 0xD8},  {"oslash", 0xF8},  {"Uacute", 0xDA},   {"uacute", 0xFA},  {"Ucirc", 0xDB},
    {"ucirc", 0xFB},   {"Ugrave", 0xD9},  {"ugrave", 0xF9},   {"yacute", 0xFD},  {"yuml", 0xFF},
    {"rarr", 0x2192},  {"larr", 0x2190},  {"check", 0x2713},
};

// Decodes the character reference at html[at] ("&...;"); advances `at` past it. Nothing
// decoded when it is not one: the "&" is then text.
bool DecodeReference(std::string_view html, std::size_t& at, std::string& out) {
  const std::size_t semicolon = html.find(';', at + 1);
  // The ";" must be within 12 bytes of the "&": for "&hellip;", semicolon - at is 7.
  if (semicolon == std::string_view::npos || semicolon - at > 12)
    return false;
  const std::string_view body = html.substr(at + 1, semicolon - at - 1);
  std::uint32_t value = 0;
  if (body.size() >= 2 && body[0] == '#') {
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty())
      return false;
    for (const char c : digits) {
      int digit = -1;
      if (hex)
        digit = platform::HexDigitValue(c);
      else if (c >= '0' && c <= '9')
        digit = c - '0';
      if (digit < 0)
        return false;
      // Clamping at 0x110000 stops long digit runs from overflowing; the check below turns the
      // clamped value into the replacement character. For "&#x41;", value is 0x41, which is
      // written as "A".
      value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
    }
  } else {
    const auto* found =
        std::find_if(std::begin(kNamedReferences), std::end(kNamedReferences),
                     [body](const NamedReference& reference) { return body == reference.name; });
    if (found == std::end(kNamedReferences))
      return false;
    value = found->value;
  }
  // Zero, surrogates and values past U+10FFFF all become the replacement character instead of
  // invalid UTF-8.
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    value = platform::kReplacementCharacter;
  // A non-breaking space comes out as an ordinary space. It goes through Text, so it is not
  // collapsed with white space next to it.
  platform::AppendUtf8(out, value == 0xA0 ? U' ' : static_cast<char32_t>(value));
  at = semicolon + 1;
  return true;
}

// Collects text with collapsed white space and a limit of one empty line between blocks.
class TextBuilder {
 public:
  void Text(std::string_view text) {
    if (m_space && !m_lineEmpty)
      m_out += ' ';
    m_space = false;
    m_out += text;
    m_lineEmpty = false;
    m_newlines = 0;
  }
  void Literal(char c) {
    if (c == '\n') {
      m_out += '\n';
      m_lineEmpty = true;
      ++m_newlines;
    } else {
      Text(std::string_view(&c, 1));
    }
  }
  void Space() { m_space = true; }
  void LineBreak() {
    m_space = false;
    if (!m_lineEmpty)
      NewLine();
  }
  // After the text "a", LineBreak writes "\n" (count 1) and a second "\n" follows, giving "a\n\n".
  // A further ParagraphBreak adds nothing, because the line is empty and the count is 2.
  void ParagraphBreak() {
    LineBreak();
    if (m_newlines == 1)
      NewLine();
  }
  // Unlike LineBreak, this also ends an empty line, but it stops at two newlines in a row, so
  // "<br><br><br>" after text adds only two.
  void HardBreak() {
    m_space = false;
    if (m_newlines < 2)
      NewLine();
  }
  std::string Finish() {
    // Only newlines are trimmed at the ends; a pending space is never written. Output made only of
    // newlines gives an empty string.
    const std::size_t first = m_out.find_first_not_of('\n');
    const std::size_t last = m_out.find_last_not_of('\n');
    return first == std::string::npos ? std::string() : m_out.substr(first, last - first + 1);
  }

 private:
  void NewLine() {
    m_out += '\n';
    m_lineEmpty = true;
    ++m_newlines;
  }

  std::string m_out;
  // Starts true, so white space before the first text is never written.
  bool m_lineEmpty = true;
  bool m_space = false;
  // Newlines written since the last text; Text resets it, and the break methods read it to allow
  // at most one empty line.
  int m_newlines = 0;
};

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The end of the tag that starts at html[at] ('<'): the position after its '>', quoted
// attribute values skipped.
std::size_t TagEnd(std::string_view html, std::size_t at) {
  // The quote character that opened the current attribute value, or 0 outside one; a ">" inside
  // quotes, as in <a title="x>y">, does not end the tag.
  char quote = 0;
  for (std::size_t i = at + 1; i < html.size(); ++i) {
    const char c = html[i];
    if (quote != 0) {
      if (c == quote)
        quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  // A tag without a closing ">" runs to the end of the input.
  return html.size();
}

}  // namespace

std::string HtmlToText(std::string_view html) {
  TextBuilder text;
  int preDepth = 0;
  // Created at 0 on first use, so the first tag of a name always searches. A found position at or
  // past the current tag is reused, and a stored npos means no end tag is searched for again.
  std::map<std::string, std::size_t> nextClose;  // end tag positions found so far
  std::size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c == '<' && platform::StartsWithIgnoringAsciiCase(html.substr(i), "<!--")) {
      const std::size_t end = html.find("-->", i + 4);
      // An unclosed comment swallows the rest of the input.
      i = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    // Only "<" followed by a letter, "/", "!" or "?" opens a tag, so "a < b" keeps its "<" as
    // text.
    if (c == '<' && i + 1 < html.size() &&
        (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/' ||
         html[i + 1] == '!' || html[i + 1] == '?')) {
      const std::size_t end = TagEnd(html, i);
      const bool closing = html[i + 1] == '/';
      std::size_t nameStart = i + (closing ? 2 : 1);
      std::size_t nameEnd = nameStart;
      // The name is the run of letters and digits after "<" or "</"; "<!DOCTYPE" gets an empty
      // name and is dropped with no effect.
      while (nameEnd < end && std::isalnum(static_cast<unsigned char>(html[nameEnd])))
        ++nameEnd;
      std::string name;
      for (std::size_t k = nameStart; k < nameEnd; ++k)
        name += platform::ToLowerAscii(html[k]);
      i = end;
      if (!closing && IsOneOf(name, {"script", "style", "head", "title"})) {
        // Remembering a missing end tag keeps many unclosed ones from costing a search each.
        std::size_t& close = nextClose[name];
        if (close != std::string_view::npos && close < i)
          close = platform::FindIgnoringAsciiCase(html, "</" + name, i);
        // An unclosed head or title is not skipped: scanning resumes after the opening tag and its
        // content is shown.
        if (close != std::string_view::npos)
          i = TagEnd(html, close);
        else if (name == "script" || name == "style")
          i = html.size();  // an unclosed script runs to the end, as in a browser
        continue;
      }
      if (name == "br") {
        text.HardBreak();
      } else if (name == "pre") {
        text.ParagraphBreak();
        // Opening and closing pre tags both break the paragraph; the depth never drops below 0 on
        // a stray "</pre>".
        preDepth = std::max(0, preDepth + (closing ? -1 : 1));
      } else if (IsOneOf(name, {"p", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "table",
                                "ul", "ol", "dl", "hr"})) {
        text.ParagraphBreak();
      } else if (name == "li") {
        text.LineBreak();
        // Only an opening li writes the "- " bullet.
        if (!closing)
          text.Text("- ");
      } else if (IsOneOf(name, {"div",     "tr",       "dd",     "dt",         "section",
                                "article", "header",   "footer", "nav",        "address",
                                "form",    "fieldset", "figure", "figcaption", "caption",
                                "main",    "aside",    "center", "body",       "html"})) {
        text.LineBreak();
      } else if (IsOneOf(name, {"td", "th"}) && !closing) {
        // An opening cell tag leaves a space between cell texts on one row.
        text.Space();
      }
      continue;
    }
    if (c == '&') {
      std::string decoded;
      // A failed decode falls through, and the "&" is then copied as ordinary text below.
      if (DecodeReference(html, i, decoded)) {
        text.Text(decoded);
        continue;
      }
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') {
      // Inside pre, "\r" is dropped, tab and form feed become spaces, and spaces and newlines are
      // kept. Outside it, a run of white space becomes one pending space.
      if (preDepth > 0 && c != '\r')
        text.Literal(c == '\t' || c == '\f' ? ' ' : c);
      else if (preDepth == 0)
        text.Space();
      ++i;
      continue;
    }
    // Bytes are copied one at a time, so UTF-8 sequences pass through unchanged.
    text.Text(std::string_view(&html[i], 1));
    ++i;
  }
  return text.Finish();
}

namespace {

// Where each charset name of a <meta> declaration in the head stands: offset and length.
std::vector<std::pair<std::size_t, std::size_t>> DeclaredCharsetSpans(std::string_view html) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  const std::size_t headEnd = platform::FindIgnoringAsciiCase(html, "</head>", 0);
  const std::string_view region = html.substr(
      0, headEnd == std::string_view::npos ? std::min<std::size_t>(html.size(), 2048) : headEnd);
  std::size_t meta = 0;
  while ((meta = platform::FindIgnoringAsciiCase(region, "<meta", meta)) !=
         std::string_view::npos) {
    const std::size_t tagStart = meta;
    const std::size_t tagEnd = TagEnd(region, meta);
    const std::string_view tag = region.substr(meta, tagEnd - meta);
    meta = tagEnd;
    // Only the first "charset" inside each meta tag counts. This covers both <meta charset=...>
    // and a content value such as "text/html; charset=...".
    std::size_t at = platform::FindIgnoringAsciiCase(tag, "charset", 0);
    if (at == std::string_view::npos)
      continue;
    at += 7;
    while (at < tag.size() && (tag[at] == ' ' || tag[at] == '\t'))
      ++at;
    if (at >= tag.size() || tag[at] != '=')
      continue;
    ++at;
    while (at < tag.size() &&
           (tag[at] == ' ' || tag[at] == '\t' || tag[at] == '"' || tag[at] == '\''))
      ++at;
    std::size_t end = at;
    while (end < tag.size() &&
           (std::isalnum(static_cast<unsigned char>(tag[end])) || tag[end] == '-' ||
            tag[end] == '_' || tag[end] == '.' || tag[end] == ':'))
      ++end;
    if (end > at)
      spans.emplace_back(tagStart + at, end - at);
  }
  return spans;
}

}  // namespace

std::optional<std::string> HtmlDeclaredCharset(std::string_view html) {
  const auto spans = DeclaredCharsetSpans(html);
  if (spans.empty())
    return std::nullopt;
  return std::string(html.substr(spans.front().first, spans.front().second));
}

std::string HtmlRedeclaredCharset(std::string_view html, std::string_view charset) {
  std::string result(html);
  const auto spans = DeclaredCharsetSpans(html);
  // Spans are replaced from the last one backward, so a replacement of a different length does not
  // shift the offsets still to be used.
  for (auto span = spans.rbegin(); span != spans.rend(); ++span)
    result.replace(span->first, span->second, charset);
  return result;
}

std::string HtmlAsUtf8(const std::string& html) {
  if (!detail::HtmlDeclaresCharset(html))
    return html;
  const std::optional<std::string> name = HtmlDeclaredCharset(html);
  // If no span is found, UTF-8 is assumed and ConvertText returns the text unchanged, since from
  // equals to. An unknown name gives 0 and the page is read as ISO-8859-1.
  const CharsetId charset = name ? CharsetFromName(*name) : kCharsetUtf8;
  return ConvertText(html, charset, kCharsetUtf8);
}

}  // namespace qlx::mime
