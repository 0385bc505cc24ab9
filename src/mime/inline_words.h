#pragma once

// Decoding of the RFC 2047 encoded words of a header value.

#include <string>
#include <string_view>

#include "mime/charsets.h"

namespace qlx::mime {

/// Decodes the encoded words (⟨=?charset?B?...?=⟩ and ⟨=?charset?Q?...?=⟩) of a header
/// value into the character set `to`. White space between adjacent encoded words, and a
/// white-space-only lead before the first, is dropped; text outside encoded words is
/// copied unconverted; malformed words and words with another encoding letter stay as
/// they are. Never fails.
std::string DecodeInlineWords(std::string_view value, CharsetId to);

}  // namespace qlx::mime
