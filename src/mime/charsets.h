#pragma once

// Character sets: identifiers, names, and conversion of 8-bit text between them.
//
// Conversion always goes through UCS-2BE in two passes (source -> UCS-2BE -> target).
// Each pass is done by the C library's iconv(3) when it is enabled and accepts the names
// involved, otherwise by the own tables and codecs, which cover identifiers 0-31; every
// other identifier is then treated as ISO-8859-1.
//
// The system code page lives here rather than in platform/: platform/codepage holds only
// the raw inputs (the locale's codeset name and an optional code-page number set
// by the process), and SystemCharset() maps them through the tables of this header.

#include <cstdint>
#include <string>
#include <string_view>

namespace qlx::mime {

/// One-byte character-set identifier; 0-107 are defined, any other value behaves as 35
/// (no name of its own, treated as ISO-8859-1).
using CharsetId = std::uint8_t;

inline constexpr CharsetId kCharsetIso88591 = 0;
inline constexpr CharsetId kCharsetIso88592 = 1;
inline constexpr CharsetId kCharsetIso88593 = 2;
inline constexpr CharsetId kCharsetIso88594 = 3;
inline constexpr CharsetId kCharsetIso88595 = 4;
inline constexpr CharsetId kCharsetIso88596 = 5;
inline constexpr CharsetId kCharsetIso88597 = 6;
inline constexpr CharsetId kCharsetIso88598 = 7;
inline constexpr CharsetId kCharsetIso88599 = 8;
inline constexpr CharsetId kCharsetIso885910 = 9;
inline constexpr CharsetId kCharsetIso885913 = 10;
inline constexpr CharsetId kCharsetIso885914 = 11;
inline constexpr CharsetId kCharsetIso885915 = 12;
inline constexpr CharsetId kCharsetWindows1250 = 13;
inline constexpr CharsetId kCharsetWindows1251 = 14;
inline constexpr CharsetId kCharsetWindows1252 = 15;
inline constexpr CharsetId kCharsetWindows1253 = 16;
inline constexpr CharsetId kCharsetWindows1254 = 17;
inline constexpr CharsetId kCharsetWindows1255 = 18;
inline constexpr CharsetId kCharsetWindows1256 = 19;
inline constexpr CharsetId kCharsetWindows1257 = 20;
inline constexpr CharsetId kCharsetWindows1258 = 21;
inline constexpr CharsetId kCharsetKoi8R = 22;
inline constexpr CharsetId kCharsetKamenicky = 23;  // named "CP-895"
inline constexpr CharsetId kCharsetIbm852 = 24;
inline constexpr CharsetId kCharsetUcs2 = 25;  // big-endian
inline constexpr CharsetId kCharsetUcs4 = 26;  // big-endian
inline constexpr CharsetId kCharsetUtf8 = 27;
inline constexpr CharsetId kCharsetUtf7 = 28;
inline constexpr CharsetId kCharsetModifiedUtf7 = 29;  // named "mUTF-7"
inline constexpr CharsetId kCharsetUcs2Le = 30;
inline constexpr CharsetId kCharsetUcs4Le = 31;
inline constexpr CharsetId kCharsetUtf16 = 32;
inline constexpr CharsetId kCharsetUtf16Le = 33;
inline constexpr CharsetId kCharsetUtf32 = 34;
inline constexpr CharsetId kCharsetUnnamed = 35;

/// Number of defined identifiers (0 to kCharsetCount - 1).
inline constexpr int kCharsetCount = 108;

/// The identifier of a character-set name as found in mail, case-insensitive (ASCII).
/// A name containing "KAMENICKY" or "895" gives 23, one containing "MUTF-7" gives 29;
/// otherwise the alias table decides. Unknown and empty names give 0 (ISO-8859-1).
CharsetId CharsetFromName(std::string_view name);

/// The canonical name of an identifier: "CP-895" for 23, "mUTF-7" for 29, otherwise the
/// first alias of the identifier; "ISO-8859-1" for identifiers without a name.
std::string CharsetName(CharsetId id);

/// Converts 8-bit text from one character set into another. Unmappable characters are
/// replaced (iconv's transliteration, or "_" from the own encoder). Equal `from` and `to`
/// return the text unchanged. Never fails.
std::string ConvertText(std::string_view text, CharsetId from, CharsetId to);

/// Process-wide switch for the use of iconv(3) (on by default). With it off every
/// conversion uses the own tables and codecs. Safe to call from any thread.
void SetIconvEnabled(bool enabled);

/// True when conversions may use iconv(3): the switch is on and the C library's iconv
/// works (checked once per process).
bool IconvAvailable();

/// The identifier of a code-page number (1252 -> 15, 65001 -> 27, ...); code pages
/// not in the map give 15 (WINDOWS-1252).
CharsetId CharsetFromCodePage(int codePage);

/// The system character set: the code page set with
/// platform::SetSystemCodePage() when there is one, mapped by CharsetFromCodePage;
/// otherwise the codeset of the current locale (platform::LocaleCodeset()) mapped by
/// CharsetFromName, normally UTF-8 (27).
CharsetId SystemCharset();

}  // namespace qlx::mime
