#include <array>
#include <cstdint>
#include <cstdio>

#include "outlook/rtf/html_rtf.h"
#include "platform/ascii.h"

namespace qlx::outlook::rtf {
namespace {

constexpr std::string_view kFontsAndColours =
    "{\\f0\\fswiss Arial;}\r\n"
    "{\\f1\\fmodern Courier New;}\r\n"
    "{\\f2\\fnil\\fcharset2 Symbol;}\r\n"
    "{\\f3\\fmodern\\fcharset0 Courier New;}\r\n"
    "{\\f4\\fswiss Arial;}}\r\n"
    "{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
    "\\uc1\\pard\\plain\\deftab360 \\f0\\fs24";

// The parameter of \htmltag classifies a tag for readers that rebuild HTML from it; ours read
// the group's content only, so every group carries the same plain value.
constexpr std::string_view kTagGroup = "{\\*\\htmltag0";

// Elements whose content is no document text: kept whole inside one tag group up to their
// end tag, so RTF readers do not show it.
constexpr std::array<std::string_view, 4> kHiddenElements = {"head", "script", "style", "title"};
// End tags after which an RTF reader should start a new paragraph.
constexpr std::array<std::string_view, 16> kBlockEnds = {
    "address", "blockquote", "div", "h1", "h2",  "h3",    "h4", "h5",
    "h6",      "li",         "ol",  "p",  "pre", "table", "tr", "ul"};

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Writes RTF and puts a delimiting space between a control word and text that follows it.
class RtfWriter {
 public:
  // `afterWord`: `out` ends in a control word.
  RtfWriter(std::string& out, bool afterWord) : m_out(out), m_delimit(afterWord) {}

  void Word(std::string_view word) {
    m_out += '\\';
    m_out += word;
    m_delimit = true;
  }
  void Markup(std::string_view markup) {
    m_out += markup;
    m_delimit = false;
  }
  void Char(char c) {
    if (m_delimit) {
      m_out += ' ';
      m_delimit = false;
    }
    m_out += c;
  }
  // One HTML byte: specials escaped, controls and 8-bit bytes as \'hh. A CR LF pair is a \par,
  // which HTML readers take back as CR LF.
  void Bytes(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        Word("par");
        ++i;
      } else if (byte == '\t') {
        Word("tab");
      } else if (byte == '\\' || byte == '{' || byte == '}') {
        Markup("\\");
        m_out += static_cast<char>(byte);
      } else if (byte < 0x20 || byte >= 0x80) {
        std::array<char, 5> hex{};
        std::snprintf(hex.data(), hex.size(), "'%02x", byte);
        Markup("\\");
        m_out += hex.data();
      } else {
        Char(static_cast<char>(byte));
      }
    }
  }
  void TagGroup(std::string_view html) {
    Markup(kTagGroup);
    m_delimit = true;
    Bytes(html);
    Markup("}");
  }
  // RTF that HTML readers skip.
  void RtfOnly(std::string_view word) {
    Word("htmlrtf");
    Word(word);
    Word("htmlrtf0");
  }
  void RtfOnlyChar(char c) {
    Word("htmlrtf");
    Char(c);
    Word("htmlrtf0");
  }

 private:
  std::string& m_out;
  bool m_delimit;
};

struct TagName {
  std::string name;
  bool end = false;
};

TagName NameOf(std::string_view tag) {
  TagName result;
  std::size_t at = 1;
  if (at < tag.size() && tag[at] == '/') {
    result.end = true;
    ++at;
  }
  while (at < tag.size() && IsNameChar(tag[at])) {
    result.name += platform::ToLowerAscii(tag[at++]);
  }
  return result;
}

// The end of the tag or comment starting at `pos` (the rest of the text when it is not
// closed).
std::size_t TagEnd(std::string_view html, std::size_t pos) {
  if (html.substr(pos, 4) == "<!--") {
    const std::size_t close = html.find("-->", pos + 4);
    return close == std::string_view::npos ? html.size() : close + 3;
  }
  const std::size_t close = html.find('>', pos);
  return close == std::string_view::npos ? html.size() : close + 1;
}

// The RTF-only rendering of a character reference: the character for the common named ones
// and for numeric ones, nothing for others (their text stays in the tag group only).
void ReferenceRendering(RtfWriter& writer, std::string_view reference) {
  const std::string_view name = reference.substr(1, reference.size() - 2);
  if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos") {
    const char c = name == "amp"    ? '&'
                   : name == "lt"   ? '<'
                   : name == "gt"   ? '>'
                   : name == "quot" ? '"'
                                    : '\'';
    writer.RtfOnlyChar(c);
    return;
  }
  if (name == "nbsp") {
    writer.Word("htmlrtf");
    writer.Markup("\\~");
    writer.Word("htmlrtf0");
    return;
  }
  if (name.size() < 2 || name[0] != '#') {
    return;
  }
  const bool hex = name[1] == 'x' || name[1] == 'X';
  unsigned long value = 0;
  for (const char c : name.substr(hex ? 2 : 1)) {
    const int digit = hex ? platform::HexDigitValue(c) : c >= '0' && c <= '9' ? c - '0' : -1;
    if (digit < 0 || value > 0x10FFFF) {
      return;
    }
    value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
  }
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) {
    return;
  }
  writer.Word("htmlrtf");
  const auto unit = [&](unsigned long u) {
    // \u takes a signed 16-bit value; "?" is the fallback for readers without \u.
    writer.Word("u" + std::to_string(static_cast<std::int16_t>(u)));
    writer.Char('?');
  };
  if (value > 0xFFFF) {
    unit(0xD800 + ((value - 0x10000) >> 10));
    unit(0xDC00 + ((value - 0x10000) & 0x3FF));
  } else {
    unit(value);
  }
  writer.Word("htmlrtf0");
}

// The length of the character reference at `pos` ("&name;" or "&#N;"), 0 when there is none.
std::size_t ReferenceLength(std::string_view html, std::size_t pos) {
  constexpr std::size_t kLongest = 32;
  std::size_t at = pos + 1;
  if (at < html.size() && html[at] == '#') {
    ++at;
  }
  while (at < html.size() && at - pos < kLongest && IsNameChar(html[at])) {
    ++at;
  }
  return at < html.size() && html[at] == ';' && at > pos + 1 ? at + 1 - pos : 0;
}

void WriteText(RtfWriter& writer, std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const char c = text[pos];
    if (c == '&') {
      if (const std::size_t length = ReferenceLength(text, pos); length > 0) {
        writer.TagGroup(text.substr(pos, length));
        ReferenceRendering(writer, text.substr(pos, length));
        pos += length;
        continue;
      }
    }
    if (c == '\r' || c == '\n') {
      // A line end in HTML source is white space: kept for HTML readers, a space for RTF ones.
      const std::size_t length =
          c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
      writer.TagGroup(text.substr(pos, length));
      writer.RtfOnlyChar(' ');
      pos += length;
      continue;
    }
    writer.Bytes(text.substr(pos, 1));
    ++pos;
  }
}

void WriteTag(RtfWriter& writer, std::string_view html, std::size_t& pos) {
  const std::size_t end = TagEnd(html, pos);
  const std::string_view tag = html.substr(pos, end - pos);
  const TagName name = NameOf(tag);
  std::size_t groupEnd = end;
  if (!name.end) {
    for (const std::string_view hidden : kHiddenElements) {
      if (name.name == hidden) {
        const std::size_t close =
            platform::FindIgnoringAsciiCase(html, "</" + std::string(hidden), end);
        groupEnd = close == std::string_view::npos ? html.size() : close;
      }
    }
  }
  writer.TagGroup(html.substr(pos, groupEnd - pos));
  pos = groupEnd;
  if (name.name == "br" && !name.end) {
    writer.RtfOnly("line");
  } else if (name.name == "hr" && !name.end) {
    writer.RtfOnly("par");
  } else if (name.end) {
    for (const std::string_view block : kBlockEnds) {
      if (name.name == block) {
        writer.RtfOnly("par");
      }
    }
  }
}

}  // namespace

std::string EncapsulateHtmlInRtf(std::string_view html8bit, int codePage) {
  std::string out =
      "{\\rtf1\\ansi\\ansicpg" + std::to_string(codePage) + "\\fromhtml1 \\deff0{\\fonttbl\r\n";
  out.reserve(out.size() + kFontsAndColours.size() + html8bit.size() * 2);
  out += kFontsAndColours;
  RtfWriter writer(out, true);
  for (std::size_t pos = 0; pos < html8bit.size();) {
    if (html8bit[pos] == '<') {
      WriteTag(writer, html8bit, pos);
      continue;
    }
    std::size_t next = html8bit.find('<', pos);
    next = next == std::string_view::npos ? html8bit.size() : next;
    WriteText(writer, html8bit.substr(pos, next - pos));
    pos = next;
  }
  writer.Markup("}");
  return out;
}

}  // namespace qlx::outlook::rtf
