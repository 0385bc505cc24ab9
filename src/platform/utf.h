#pragma once

// UTF-8 and UTF-16 building blocks. Malformed input never fails: the whole-text conversions
// put U+FFFD in place of every byte or unit that does not belong to a valid sequence.

#include <cstddef>
#include <string>
#include <string_view>

namespace qlx::platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

void AppendUtf8(std::string& out, char32_t codePoint);
void AppendUtf16(std::u16string& out, char32_t codePoint);

/// The length of the well-formed UTF-8 sequence at `pos`, with its code point in
/// `codePoint`; 0 when the bytes there are not one (overlong forms, surrogates, values above
/// U+10FFFF and sequences cut short count as malformed).
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint);

/// An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
/// Each byte that does not start a valid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace qlx::platform
