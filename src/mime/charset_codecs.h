#pragma once

// The own codecs behind ConvertText when iconv is off or refuses a name. They convert to
// and from UCS-2BE, the intermediate form of every conversion. None of them fails.

#include <string>
#include <string_view>

#include "mime/charsets.h"

namespace qlx::mime::codecs {

/// Bytes per unit of the own conversion: 2 for 25, 28, 29, 30; 4 for 26, 27, 31; else 1.
int UnitWidth(CharsetId id);

/// True for the little-endian identifiers 30 and 31.
bool IsLittleEndian(CharsetId id);

/// Text in `from` to UCS-2BE. Byte order marks in 2- and 4-byte units are dropped (U+FFFE
/// also swaps the byte order of what follows); characters beyond U+FFFF keep only their
/// lower 16 bits; single bytes go through the table of `from` (ISO-8859-1 for
/// identifiers without one).
std::string ToUcs2(std::string_view text, CharsetId from);

/// UCS-2BE to text in `to`. Single-byte targets write "_" for characters their table lacks
/// (ISO-8859-1 for identifiers without one). No byte order mark is written.
std::string FromUcs2(std::string_view ucs2, CharsetId to);

/// UTF-8 to UCS-4BE, leniently: lengths are not checked, overlong forms are accepted, a
/// stray continuation byte starts a value of its own.
std::string Utf8ToUcs4(std::string_view text);

/// UCS-4BE to UTF-8; correct for every value up to U+FFFF.
std::string Ucs4ToUtf8(std::string_view ucs4);

/// UTF-7 (shift "+") or modified UTF-7 (shift "&", "," for "/") to UCS-2BE.
std::string Utf7ToUcs2(std::string_view text, bool modified);

/// UCS-2BE to UTF-7 or modified UTF-7.
std::string Ucs2ToUtf7(std::string_view ucs2, bool modified);

}  // namespace qlx::mime::codecs
