#pragma once

// The pieces of RTF reading that text extraction and HTML de-encapsulation share: a tokenizer
// that never recurses, the destinations whose content is not text, and the character a
// control word stands for.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qlx::outlook::rtf::detail {

struct RtfToken {
  enum class Kind {
    kGroupOpen,
    kGroupClose,
    kControlWord,    // name, param (hasParam)
    kControlSymbol,  // symbol; \'hh is a kByte instead
    kByte,           // one byte of text: \'hh or a literal character
    kEnd,
  };
  Kind kind = Kind::kEnd;
  std::string_view name;
  std::int32_t param = 0;
  bool hasParam = false;
  char symbol = 0;
  std::uint8_t byte = 0;
};

// Reads tokens one at a time. Line ends in the source are dropped, \binN data is skipped, a
// parameter is clamped to the 32-bit range and a control word name is at most 32 letters.
class RtfTokenizer {
 public:
  explicit RtfTokenizer(std::string_view rtf) : m_rtf(rtf) {}
  RtfToken Next();

 private:
  RtfToken ControlWord();
  std::string_view m_rtf;
  std::size_t m_pos = 0;
};

// The formatting state of the open groups. Groups nested deeper than kMaxDepth all start
// from the state of the deepest kept group and go back to it when one of them closes, so
// hostile nesting costs no memory beyond the cap.
template <typename State>
class GroupStack {
 public:
  static constexpr std::size_t kMaxDepth = 512;

  State& Top() { return m_excess > 0 ? m_excessState : m_states.back(); }
  void Open() {
    if (m_states.size() < kMaxDepth) {
      m_states.push_back(m_states.back());
      return;
    }
    if (m_excess++ == 0) {
      m_excessState = m_states.back();
    }
  }
  // A closing brace without its opening one is ignored.
  void Close() {
    if (m_excess > 0) {
      --m_excess;
      m_excessState = m_states.back();
    } else if (m_states.size() > 1) {
      m_states.pop_back();
    }
  }

 private:
  std::vector<State> m_states{State{}};
  State m_excessState{};
  std::size_t m_excess = 0;
};

// Runs a document's tokens through `Derived::Take(token, state)`, keeping one State per open
// group; group braces never reach Take. Also counts off the fallback characters of a \uN,
// which a new group ends.
template <typename Derived, typename State>
class GroupedReader {
 protected:
  void Run(std::string_view rtf) {
    RtfTokenizer tokenizer(rtf);
    for (RtfToken token = tokenizer.Next(); token.kind != RtfToken::Kind::kEnd;
         token = tokenizer.Next()) {
      if (token.kind == RtfToken::Kind::kGroupOpen) {
        m_fallbackLeft = 0;
        m_groups.Open();
      } else if (token.kind == RtfToken::Kind::kGroupClose) {
        m_fallbackLeft = 0;
        m_groups.Close();
      } else {
        static_cast<Derived*>(this)->Take(token, m_groups.Top());
      }
    }
  }

  void StartFallback(int count) { m_fallbackLeft = count; }
  // True while fallback characters are left; each call counts one off.
  bool InFallback() {
    if (m_fallbackLeft == 0) {
      return false;
    }
    --m_fallbackLeft;
    return true;
  }

 private:
  GroupStack<State> m_groups;
  int m_fallbackLeft = 0;
};

// Destinations whose content is never document text (font and colour tables, document info,
// pictures, objects, headers and footers, field instructions, ...).
bool IsSkippedDestination(std::string_view name);

// The character of \emdash, \lquote, \~ and the like; nothing for other control words and
// symbols. \- (optional hyphen) maps to nothing as well.
std::optional<char16_t> SpecialCharacter(std::string_view controlWord);
std::optional<char16_t> SpecialCharacter(char controlSymbol);

// The code page of an \fcharsetN value; 0 when it names none (then the document's
// code page applies).
int CodePageOfFontCharset(int charset);

}  // namespace qlx::outlook::rtf::detail
