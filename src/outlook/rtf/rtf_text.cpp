/*
 * Turns RTF into UTF-16 text. A TextReader feeds tokens through GroupedReader::Run into Take,
 * where control words go to Word, or to FontTableWord while inside \fonttbl. Text bytes wait in
 * m_pending until a character or a change of code page flushes them through the code page of the
 * current font. Fonts, the document code page and font code pages live in the reader and last past
 * group ends. Formatting lives in TextState, which GroupStack copies per group. RtfToText first
 * asks ReadEncapsulatedHtml for carried HTML and reads the RTF itself only when there is none.
 */
#include "outlook/rtf/rtf_text.h"

#include <map>

#include "mime/charsets.h"
#include "mime/html_text.h"
#include "mime/wide_text.h"
#include "outlook/rtf/html_rtf.h"
#include "outlook/rtf/rtf_reader.h"
#include "platform/utf.h"

namespace qlx::outlook::rtf {
namespace {

using detail::RtfToken;

// Marks a group with no \f selected; CodePageOf then looks up m_defaultFont instead.
constexpr int kNoFont = -1;

std::u16string ToUtf16(std::string_view bytes, int codePage) {
  return mime::CharsetToWide(bytes, mime::CharsetFromCodePage(codePage));
}

struct TextState {
  bool skip = false;
  bool fontTable = false;
  bool htmlrtf = false;
  int ucSkip = 1;
  int font = kNoFont;
};

class TextReader : public detail::GroupedReader<TextReader, TextState> {
 public:
  // The last Flush decodes bytes still pending at the end of the document.
  std::u16string Read(std::string_view rtf) {
    Run(rtf);
    Flush();
    return std::move(m_text);
  }

  void Take(const RtfToken& token, TextState& state) {
    switch (token.kind) {
      case RtfToken::Kind::kControlSymbol:
        if (token.symbol == '*') {
          state.skip = true;  // no {\* ...} destination holds text we read
        } else if (!Suppressed(state)) {
          if (const auto c = detail::SpecialCharacter(token.symbol)) {
            Append(*c);
          }
        }
        return;
      case RtfToken::Kind::kByte:
        if (!Suppressed(state)) {
          AppendByte(token.byte, state);
        }
        return;
      case RtfToken::Kind::kControlWord:
        Word(token, state);
        return;
      default:
        return;
    }
  }

 private:
  // True when the token is not text: skipped destinations, \htmlrtf runs and the fallback
  // characters of a \uN (each counting one).
  bool Suppressed(const TextState& state) { return state.skip || state.htmlrtf || InFallback(); }

  void Word(const RtfToken& token, TextState& state) {
    const std::string_view name = token.name;
    const int param = token.param;
    // Inside the table every word goes to FontTableWord, so \fN there defines a font rather than
    // selecting one; fontTable ends with the \fonttbl group.
    if (state.fontTable) {
      FontTableWord(token, state);
      return;
    }
    if (name == "fonttbl") {
      state.skip = true;
      state.fontTable = true;
    } else if (detail::IsSkippedDestination(name)) {
      state.skip = true;
    } else if (name == "ansicpg" && param > 0) {
      m_codePage = param;
    } else if (name == "ansi") {
      m_codePage = 1252;
    } else if (name == "mac") {
      m_codePage = 10000;
    } else if (name == "pc") {
      m_codePage = 437;
    } else if (name == "pca") {
      m_codePage = 850;
    } else if (name == "deff") {
      m_defaultFont = param;
    } else if (name == "f") {
      state.font = param;
    } else if (name == "plain") {
      state.font = kNoFont;
    } else if (name == "uc") {
      state.ucSkip = param > 0 ? param : 0;
    } else if (name == "htmlrtf") {
      // A bare \htmlrtf or \htmlrtfN with N not 0 starts a run; \htmlrtf0 ends it.
      state.htmlrtf = !token.hasParam || param != 0;
    } else if (Suppressed(state)) {
      return;
    } else if (name == "u") {
      Append(static_cast<char16_t>(param));  // negative values stand for units above 0x7FFF
      // Started after the character is appended, so only tokens after it count as fallback.
      StartFallback(state.ucSkip);
    } else if (name == "par" || name == "line" || name == "sect" || name == "page" ||
               name == "row") {
      Append(u'\r');
      Append(u'\n');
    } else if (name == "tab" || name == "cell") {
      Append(u'\t');
    } else if (const auto c = detail::SpecialCharacter(name)) {
      Append(*c);
    }
  }

  // Inside the font table: \fN starts a font, \fcharsetN and \cpgN give its code page.
  void FontTableWord(const RtfToken& token, TextState& state) {
    if (token.name == "f") {
      m_definedFont = token.param;
    } else if (token.name == "fcharset") {
      // A charset that names no code page leaves the font's entry as it was, so the document code
      // page may apply.
      if (const int codePage = detail::CodePageOfFontCharset(token.param); codePage != 0) {
        m_fontCodePages[m_definedFont] = codePage;
      }
    } else if (token.name == "cpg" && token.param > 0) {
      m_fontCodePages[m_definedFont] = token.param;
    } else if (detail::IsSkippedDestination(token.name)) {
      state.skip = true;
    }
  }

  int CodePageOf(const TextState& state) const {
    // For example, \cpg1251 given for \f2 in the table makes bytes under \f2 decode as 1251; a
    // font the table gave nothing decodes with m_codePage.
    const auto found = m_fontCodePages.find(state.font == kNoFont ? m_defaultFont : state.font);
    return found != m_fontCodePages.end() ? found->second : m_codePage;
  }

  // Bytes wait until the code page changes, so a multi-byte character split over \'hh
  // tokens is decoded whole.
  void AppendByte(std::uint8_t byte, const TextState& state) {
    const int codePage = CodePageOf(state);
    // Two \'hh bytes under the same code page stay pending together and decode as one character; a
    // byte under another code page first flushes the earlier ones.
    if (!m_pending.empty() && codePage != m_pendingCodePage) {
      Flush();
    }
    m_pendingCodePage = codePage;
    m_pending.push_back(static_cast<char>(byte));
  }

  void Append(char16_t c) {
    // Pending bytes are decoded first so they keep their place before c.
    Flush();
    m_text.push_back(c);
  }

  void Flush() {
    if (!m_pending.empty()) {
      m_text += ToUtf16(m_pending, m_pendingCodePage);
      m_pending.clear();
    }
  }

  std::u16string m_text;
  std::string m_pending;
  int m_pendingCodePage = 1252;
  int m_codePage = 1252;
  int m_defaultFont = kNoFont;
  int m_definedFont = kNoFont;
  std::map<int, int> m_fontCodePages;
};

// Converts the HTML from its code page to UTF-8, takes its text, then widens it and puts a CR
// before every LF.
std::u16string HtmlText(const EncapsulatedHtml& encapsulated) {
  const std::string text = mime::HtmlToText(mime::ConvertText(
      encapsulated.html, mime::CharsetFromCodePage(encapsulated.codePage), mime::kCharsetUtf8));
  std::u16string result;
  for (const char16_t c : platform::Utf8ToUtf16(text)) {
    if (c == u'\n') {
      result += u'\r';
    }
    result += c;
  }
  return result;
}

}  // namespace

std::u16string RtfToText(std::string_view rtf) {
  if (const auto html = ReadEncapsulatedHtml(rtf)) {
    return HtmlText(*html);
  }
  return TextReader().Read(rtf);
}

}  // namespace qlx::outlook::rtf
