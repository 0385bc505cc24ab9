/*
 * Splits RTF text into tokens and holds the lookup tables the readers share. RtfTokenizer::Next
 * walks m_rtf from m_pos, dropping bare line ends, and returns one group brace, text byte, control
 * symbol or control word per call. \'hh becomes a byte, \bin data is skipped, and a
 * default-constructed RtfToken comes back once the text runs out. ControlWord reads a name and an
 * optional signed parameter. The free functions map destination names, symbols and font charsets
 * for the readers.
 */
#include "outlook/rtf/rtf_reader.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/ascii.h"

namespace qlx::outlook::rtf::detail {
namespace {

// Longer control-word names are cut to this many letters; the extra letters are still consumed.
constexpr std::size_t kMaxNameLength = 32;

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

struct NamedCharacter {
  std::string_view name;
  char16_t character;
};

// Control words that each stand for a single Unicode character.
constexpr std::array<NamedCharacter, 14> kNamedCharacters = {{
    {"bullet", u'\u2022'},
    {"emdash", u'\u2014'},
    {"emspace", u'\u2003'},
    {"endash", u'\u2013'},
    {"enspace", u'\u2002'},
    {"ldblquote", u'\u201C'},
    {"lquote", u'\u2018'},
    {"ltrmark", u'\u200E'},
    {"qmspace", u'\u2005'},
    {"rdblquote", u'\u201D'},
    {"rquote", u'\u2019'},
    {"rtlmark", u'\u200F'},
    {"zwj", u'\u200D'},
    {"zwnj", u'\u200C'},
}};

// Sorted for binary search.
constexpr std::array<std::string_view, 63> kSkippedDestinations = {
    "annotation", "atnauthor",
    "atndate",    "atnid",
    "author",     "bkmkend",
    "bkmkstart",  "buptim",
    "category",   "colortbl",
    "comment",    "company",
    "creatim",    "datastore",
    "doccomm",    "docvar",
    "fchars",     "filetbl",
    "fldinst",    "fonttbl",
    "footer",     "footerf",
    "footerl",    "footerr",
    "footnote",   "ftncn",
    "ftnsep",     "ftnsepc",
    "generator",  "header",
    "headerf",    "headerl",
    "headerr",    "info",
    "keywords",   "latentstyles",
    "lchars",     "listoverridetable",
    "listtable",  "manager",
    "mmathPr",    "nonshppict",
    "object",     "operator",
    "pgdsctbl",   "pict",
    "printim",    "private",
    "revtbl",     "revtim",
    "rsidtbl",    "rxe",
    "shpinst",    "stylesheet",
    "subject",    "tc",
    "template",   "themedata",
    "title",      "txe",
    "userprops",  "xe",
    "xmlnstbl",
};

// Checked at compile time, because the binary_search in IsSkippedDestination depends on this
// order.
static_assert(std::is_sorted(kSkippedDestinations.begin(), kSkippedDestinations.end()));

}  // namespace

RtfToken RtfTokenizer::Next() {
  while (m_pos < m_rtf.size()) {
    const char c = m_rtf[m_pos];
    // Bare CR and LF are not RTF text and produce no token.
    if (c == '\r' || c == '\n') {
      ++m_pos;
      continue;
    }
    RtfToken token;
    if (c == '{' || c == '}') {
      ++m_pos;
      token.kind = c == '{' ? RtfToken::Kind::kGroupOpen : RtfToken::Kind::kGroupClose;
      return token;
    }
    if (c != '\\') {
      ++m_pos;
      token.kind = RtfToken::Kind::kByte;
      token.byte = static_cast<std::uint8_t>(c);
      return token;
    }
    // A letter after the backslash starts a control word; any other character makes a
    // two-character control symbol.
    if (m_pos + 1 < m_rtf.size() && IsLetter(m_rtf[m_pos + 1])) {
      ++m_pos;
      token = ControlWord();
      if (token.name == "bin") {
        // Binary data of the given length follows the delimiter; it is never text.
        const std::size_t skip = token.hasParam && token.param > 0 ? token.param : 0;
        // The count is clamped to what remains, so an oversized \bin simply ends the input.
        m_pos += std::min(skip, m_rtf.size() - m_pos);
        continue;
      }
      return token;
    }
    m_pos += 2;
    if (m_pos > m_rtf.size()) {
      // A lone backslash at the end.
      break;
    }
    // Skips the backslash and the symbol together; the check above catches a backslash that is the
    // last character.
    const char symbol = m_rtf[m_pos - 1];
    if (symbol == '\'') {
      // Two hex digits must follow; for example, \'e9 gives byte 0xE9.
      const int high = m_pos < m_rtf.size() ? platform::HexDigitValue(m_rtf[m_pos]) : -1;
      const int low = m_pos + 1 < m_rtf.size() ? platform::HexDigitValue(m_rtf[m_pos + 1]) : -1;
      if (high < 0 || low < 0) {
        continue;  // a broken \' is dropped
      }
      m_pos += 2;
      token.kind = RtfToken::Kind::kByte;
      token.byte = static_cast<std::uint8_t>(high << 4 | low);
      return token;
    }
    if (symbol == '\r' || symbol == '\n') {
      // A backslash before a line end is a paragraph mark.
      token.kind = RtfToken::Kind::kControlWord;
      token.name = "par";
      return token;
    }
    token.kind = RtfToken::Kind::kControlSymbol;
    token.symbol = symbol;
    return token;
  }
  return RtfToken{};
}

RtfToken RtfTokenizer::ControlWord() {
  RtfToken token;
  token.kind = RtfToken::Kind::kControlWord;
  const std::size_t start = m_pos;
  while (m_pos < m_rtf.size() && IsLetter(m_rtf[m_pos])) {
    ++m_pos;
  }
  // The name is a view into m_rtf, so it is valid only as long as the text is.
  token.name = m_rtf.substr(start, std::min(m_pos - start, kMaxNameLength));
  bool negative = false;
  // A minus counts only when a digit follows it; otherwise the '-' stays in the input as text.
  if (m_pos + 1 < m_rtf.size() && m_rtf[m_pos] == '-' && IsDigit(m_rtf[m_pos + 1])) {
    negative = true;
    ++m_pos;
  }
  std::int64_t value = 0;
  while (m_pos < m_rtf.size() && IsDigit(m_rtf[m_pos])) {
    token.hasParam = true;
    value = std::min<std::int64_t>(value * 10 + (m_rtf[m_pos] - '0'),
                                   std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1);
    ++m_pos;
  }
  value = negative ? -value : value;
  token.param = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  if (m_pos < m_rtf.size() && m_rtf[m_pos] == ' ') {
    ++m_pos;  // the delimiter belongs to the control word
  }
  return token;
}

bool IsSkippedDestination(std::string_view name) {
  return std::binary_search(kSkippedDestinations.begin(), kSkippedDestinations.end(), name);
}

// A linear search is enough for 14 entries; returns nothing for any other word.
std::optional<char16_t> SpecialCharacter(std::string_view controlWord) {
  for (const NamedCharacter& entry : kNamedCharacters) {
    if (entry.name == controlWord) {
      return entry.character;
    }
  }
  return std::nullopt;
}

// \~ is a no-break space and \_ a non-breaking hyphen; the escaped specials stand for themselves.
std::optional<char16_t> SpecialCharacter(char controlSymbol) {
  switch (controlSymbol) {
    case '\\':
    case '{':
    case '}':
      return static_cast<char16_t>(controlSymbol);
    case '~':
      return u'\u00A0';
    case '_':
      return u'\u2011';
    default:
      return std::nullopt;
  }
}

// Maps an \fcharset value to a Windows code page; any charset not listed gives 0.
int CodePageOfFontCharset(int charset) {
  switch (charset) {
    case 0:
    case 2:  // symbol fonts: their bytes read as the ANSI page
      return 1252;
    case 77:
      return 10000;
    case 128:
      return 932;
    case 129:
      return 949;
    case 130:
      return 1361;
    case 134:
      return 936;
    case 136:
      return 950;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 163:
      return 1258;
    case 177:
      return 1255;
    case 178:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    case 238:
      return 1250;
    case 254:
      return 437;
    case 255:
      return 850;
    default:
      return 0;
  }
}

}  // namespace qlx::outlook::rtf::detail
