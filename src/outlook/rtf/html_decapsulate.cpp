/*
 * Takes HTML back out of RTF made with \fromhtml1. HtmlReader gets each token in Take together
 * with the current HtmlState and appends only the tokens IsHtml accepts. That drops \htmlrtf
 * blocks and skipped destinations while keeping {\*\htmltag} content. Bytes go out as they are.
 * Unicode characters pass through AppendUnit, which joins surrogate pairs and writes either UTF-8
 * or numeric references, depending on the \ansicpg page seen. A result comes back only if
 * \fromhtml1 appeared somewhere in the text.
 */
#include <string>
#include <utility>

#include "outlook/rtf/html_rtf.h"
#include "outlook/rtf/rtf_reader.h"
#include "platform/utf.h"

namespace qlx::outlook::rtf {
namespace {

using detail::RtfToken;

// The \ansicpg value for UTF-8. Under it, characters are written as UTF-8 bytes instead of "&#N;"
// references.
constexpr int kUtf8CodePage = 65001;

struct HtmlState {
  // Set by a skipped destination or an unknown starred control word; no token is HTML while it
  // holds.
  bool skip = false;
  bool tag = false;  // inside {\*\htmltag ...}: HTML whatever \htmlrtf says
  // Inside \htmlrtf ... \htmlrtf0: RTF-only renderings that are left out of the HTML.
  bool htmlrtf = false;
  bool starred = false;  // a \* waits for the control word it marks
  int ucSkip = 1;
};

class HtmlReader : public detail::GroupedReader<HtmlReader, HtmlState> {
 public:
  std::optional<EncapsulatedHtml> Read(std::string_view rtf) {
    Run(rtf);
    // Writes out a high surrogate still waiting at the end of the text, so it is not lost.
    FlushSurrogate();
    if (!m_fromHtml) {
      return std::nullopt;
    }
    return EncapsulatedHtml{std::move(m_html), m_codePage};
  }

  void Take(const RtfToken& token, HtmlState& state) {
    // A \* followed by anything other than a control word turns the destination into a skipped
    // one.
    if (state.starred && token.kind != RtfToken::Kind::kControlWord) {
      state.starred = false;
      state.skip = true;
    }
    switch (token.kind) {
      case RtfToken::Kind::kControlSymbol:
        if (token.symbol == '*') {
          state.starred = true;
        } else if (IsHtml(state)) {
          Symbol(token.symbol);
        }
        return;
      case RtfToken::Kind::kByte:
        if (IsHtml(state)) {
          AppendByte(static_cast<char>(token.byte));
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
  // True when the token belongs to the HTML; counts off the fallback characters of a \uN.
  bool IsHtml(const HtmlState& state) {
    return !state.skip && (!state.htmlrtf || state.tag) && !InFallback();
  }

  void Word(const RtfToken& token, HtmlState& state) {
    const std::string_view name = token.name;
    // A starred word opens a destination: \*\htmltag is HTML, and every other starred word is
    // skipped.
    if (std::exchange(state.starred, false)) {
      if (name == "htmltag") {
        state.tag = true;
      } else {
        state.skip = true;
      }
      return;
    }
    if (state.skip) {
      return;
    }
    if (name == "fromhtml") {
      // Any \fromhtml1 makes the document count as HTML; a later \fromhtml0 does not undo it.
      m_fromHtml = m_fromHtml || token.param == 1;
    } else if (name == "ansicpg" && token.param > 0) {
      // Only a positive page replaces the 1252 default.
      m_codePage = token.param;
    } else if (name == "htmltag") {
      state.tag = true;
    } else if (name == "fonttbl" || detail::IsSkippedDestination(name)) {
      state.skip = true;
    } else if (name == "htmlrtf") {
      // A bare \htmlrtf or \htmlrtf1 turns RTF-only mode on, and \htmlrtf0 turns it off.
      state.htmlrtf = !token.hasParam || token.param != 0;
    } else if (name == "uc") {
      state.ucSkip = token.param > 0 ? token.param : 0;
    } else if (!IsHtml(state)) {
      return;
    } else if (name == "par" || name == "line") {
      AppendByte('\r');
      AppendByte('\n');
    } else if (name == "tab") {
      AppendByte('\t');
    } else if (name == "u") {
      AppendUnit(static_cast<char16_t>(token.param));
      StartFallback(state.ucSkip);
    } else if (const auto c = detail::SpecialCharacter(name)) {
      AppendUnit(*c);
    }
  }

  void Symbol(char symbol) {
    if (symbol == '\\' || symbol == '{' || symbol == '}') {
      AppendByte(symbol);
    } else if (const auto c = detail::SpecialCharacter(symbol)) {
      AppendUnit(*c);
    }
  }

  void AppendByte(char byte) {
    // A byte between the halves of a pair breaks the pair, so the waiting high surrogate is
    // written alone first.
    FlushSurrogate();
    m_html += byte;
  }

  // A character without a byte of its own: a pair of surrogates is joined first.
  void AppendUnit(char16_t unit) {
    // For example, a high 0xD83D then a low 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (unit >= 0xDC00 && unit < 0xE000 && m_highSurrogate != 0) {
      AppendCodePoint(0x10000 + ((m_highSurrogate - 0xD800) << 10) + (unit - 0xDC00));
      m_highSurrogate = 0;
      return;
    }
    // Any other unit first flushes a waiting high surrogate on its own. A new high surrogate then
    // waits for its partner.
    FlushSurrogate();
    if (unit >= 0xD800 && unit < 0xDC00) {
      m_highSurrogate = unit;
    } else {
      AppendCodePoint(unit);
    }
  }

  void FlushSurrogate() {
    if (m_highSurrogate != 0) {
      AppendCodePoint(std::exchange(m_highSurrogate, 0));
    }
  }

  // A lone surrogate has no UTF-8 form and becomes U+FFFD there; in a reference it stays as
  // it is, and HTML readers replace it themselves.
  void AppendCodePoint(char32_t codePoint) {
    if (m_codePage == kUtf8CodePage) {
      platform::AppendUtf8(m_html, codePoint >= 0xD800 && codePoint < 0xE000
                                       ? platform::kReplacementCharacter
                                       : codePoint);
    } else {
      // Other pages get a decimal reference; for example, U+2022 becomes "&#8226;".
      m_html += "&#" + std::to_string(static_cast<std::uint32_t>(codePoint)) + ";";
    }
  }

  std::string m_html;
  // Replaced by the first positive \ansicpg outside skipped groups.
  int m_codePage = 1252;
  bool m_fromHtml = false;
  // A high surrogate waiting for its low half; 0 when none is waiting.
  char16_t m_highSurrogate = 0;
};

}  // namespace

std::optional<EncapsulatedHtml> ReadEncapsulatedHtml(std::string_view rtf) {
  return HtmlReader().Read(rtf);
}

std::optional<std::string> DecapsulateHtmlFromRtf(std::string_view rtf) {
  auto encapsulated = ReadEncapsulatedHtml(rtf);
  if (!encapsulated) {
    return std::nullopt;
  }
  return std::move(encapsulated->html);
}

}  // namespace qlx::outlook::rtf
