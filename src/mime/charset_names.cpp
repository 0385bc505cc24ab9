/*
 * Maps character-set names and code-page numbers to the one-byte identifiers and back.
 * CharsetFromName upper-cases the name and applies two substring rules. It then walks kAliases in
 * order and returns the identifier of the first row whose space-separated list holds the whole
 * name, as tested by ListHoldsName. CharsetName walks the same rows and returns the first word of
 * the first row with the identifier. CharsetFromCodePage scans kCodePages and falls back to
 * WINDOWS-1252, and SystemCharset picks between that map and a name lookup of the locale codeset.
 */
#include <array>
#include <string_view>

#include "mime/charsets.h"
#include "mime/text_utils.h"
#include "platform/ascii.h"
#include "platform/codepage.h"

namespace qlx::mime {
namespace {

// One row of the alias table; a row's names all give the same identifier.
struct AliasRow {
  // Several rows may share an identifier (0 has four rows, 34 three), so each name maps to the
  // identifier of the first row that lists it.
  CharsetId id;
  std::string_view names;  // upper case, separated by single spaces
};

// Searched in this order; the first name of the first row of an identifier is its
// canonical name.
// clang-format off
constexpr std::array<AliasRow, 113> kAliases = {{
    {0, "ISO-8859-1 CP819 IBM819 ISO-IR-100 ISO8859-1 ISO_8859-1 ISO_8859-1:1987 L1 LATIN1 CSISOLATIN1"},
    {27, "UTF-8"},
    {25, "ISO-10646-UCS-2 UCS-2 CSUNICODE"},
    {25, "UCS-2BE UNICODE-1-1 UNICODEBIG CSUNICODE11"},
    {30, "UCS-2LE UNICODELITTLE"},
    {26, "ISO-10646-UCS-4 UCS-4 CSUCS4"},
    {26, "UCS-4BE"},
    {31, "UCS-4LE"},
    {32, "UTF-16"},
    {32, "UTF-16BE"},
    {33, "UTF-16LE"},
    {34, "UTF-32"},
    {34, "UTF-32BE"},
    {34, "UTF-32LE"},
    {28, "UNICODE-1-1-UTF-7 UTF-7 CSUNICODE11UTF7"},
    {36, "C99"},
    {37, "JAVA"},
    {0, "US-ASCII ANSI_X3.4-1968 ANSI_X3.4-1986 ASCII CP367 IBM367 ISO-IR-6 ISO646-US ISO_646.IRV:1991 US CSASCII"},
    {1, "ISO-8859-2 ISO-IR-101 ISO8859-2 ISO_8859-2 ISO_8859-2:1987 L2 LATIN2 CSISOLATIN2"},
    {2, "ISO-8859-3 ISO-IR-109 ISO8859-3 ISO_8859-3 ISO_8859-3:1988 L3 LATIN3 CSISOLATIN3"},
    {3, "ISO-8859-4 ISO-IR-110 ISO8859-4 ISO_8859-4 ISO_8859-4:1988 L4 LATIN4 CSISOLATIN4"},
    {4, "ISO-8859-5 CYRILLIC ISO-IR-144 ISO8859-5 ISO_8859-5 ISO_8859-5:1988 CSISOLATINCYRILLIC"},
    {5, "ISO-8859-6 ARABIC ASMO-708 ECMA-114 ISO-IR-127 ISO8859-6 ISO_8859-6 ISO_8859-6:1987 CSISOLATINARABIC"},
    {6, "ISO-8859-7 ECMA-118 ELOT_928 GREEK GREEK8 ISO-IR-126 ISO8859-7 ISO_8859-7 ISO_8859-7:1987 CSISOLATINGREEK"},
    {7, "ISO-8859-8 HEBREW ISO_8859-8 ISO-IR-138 ISO8859-8 ISO_8859-8:1988 CSISOLATINHEBREW ISO-8859-8-I"},
    {8, "ISO-8859-9 ISO-IR-148 ISO8859-9 ISO_8859-9 ISO_8859-9:1989 L5 LATIN5 CSISOLATIN5"},
    {9, "ISO-8859-10 ISO-IR-157 ISO8859-10 ISO_8859-10 ISO_8859-10:1992 L6 LATIN6 CSISOLATIN6"},
    {10, "ISO-8859-13 ISO-IR-179 ISO8859-13 ISO_8859-13 L7 LATIN7"},
    {11, "ISO-8859-14 ISO-CELTIC ISO-IR-199 ISO8859-14 ISO_8859-14 ISO_8859-14:1998 L8 LATIN8"},
    {12, "ISO-8859-15 ISO-IR-203 ISO8859-15 ISO_8859-15 ISO_8859-15:1998"},
    {38, "ISO-8859-16 ISO-IR-226 ISO8859-16 ISO_8859-16 ISO_8859-16:2000"},
    {22, "KOI8-R CSKOI8R"},
    {39, "KOI8-U"},
    {40, "KOI8-RU"},
    {13, "WINDOWS-1250 CP1250 MS-EE"},
    {14, "WINDOWS-1251 CP1251 MS-CYRL"},
    {15, "WINDOWS-1252 CP1252 MS-ANSI"},
    {16, "WINDOWS-1253 CP1253 MS-GREEK"},
    {17, "WINDOWS-1254 CP1254 MS-TURK"},
    {18, "WINDOWS-1255 CP1255 MS-HEBR"},
    {19, "WINDOWS-1256 CP1256 MS-ARAB"},
    {20, "WINDOWS-1257 CP1257 WINBALTRIM"},
    {21, "WINDOWS-1258 CP1258"},
    {0, "850 CP850 IBM850 CSPC850MULTILINGUAL"},
    {41, "862 CP862 IBM862 CSPC862LATINHEBREW"},
    {42, "866 CP866 IBM866 CSIBM866"},
    {43, "MAC MACINTOSH MACROMAN CSMACINTOSH"},
    {44, "MACCENTRALEUROPE"},
    {45, "MACICELAND"},
    {46, "MACCROATIAN"},
    {47, "MACROMANIA"},
    {48, "MACCYRILLIC"},
    {49, "MACUKRAINE"},
    {50, "MACGREEK"},
    {51, "MACTURKISH"},
    {52, "MACHEBREW"},
    {53, "MACARABIC"},
    {54, "MACTHAI"},
    {55, "HP-ROMAN8 R8 ROMAN8 CSHPROMAN8"},
    {56, "NEXTSTEP"},
    {57, "ARMSCII-8"},
    {58, "GEORGIAN-ACADEMY"},
    {59, "GEORGIAN-PS"},
    {60, "KOI8-T"},
    {61, "MULELAO-1"},
    {62, "CP1133 IBM-CP1133"},
    {63, "TIS-620 ISO-IR-166 TIS620 TIS620-0 TIS620.2529-1 TIS620.2533-0 TIS620.2533-1"},
    {64, "CP874 WINDOWS-874"},
    {65, "VISCII VISCII1.1-1 CSVISCII"},
    {66, "TCVN TCVN-5712 TCVN5712-1 TCVN5712-1:1993"},
    {67, "ISO-IR-14 ISO646-JP JIS_C6220-1969-RO JP CSISO14JISC6220RO"},
    {68, "JISX0201-1976 JIS_X0201 X0201 CSHALFWIDTHKATAKANA"},
    {69, "ISO-IR-87 JIS0208 JIS_C6226-1983 JIS_X0208 JIS_X0208-1983 JIS_X0208-1990 X0208 CSISO87JISX0208"},
    {70, "ISO-IR-159 JIS_X0212 JIS_X0212-1990 JIS_X0212.1990-0 X0212 CSISO159JISX02121990"},
    {71, "CN GB_1988-80 ISO-IR-57 ISO646-CN CSISO57GB1988"},
    {72, "CHINESE GB_2312-80 ISO-IR-58 CSISO58GB231280"},
    {73, "CN-GB-ISOIR165 ISO-IR-165"},
    {74, "ISO-IR-149 KOREAN KSC_5601 KS_C_5601-1987 KS_C_5601-1989 CSKSC56011987"},
    {75, "EUC-JP EUCJP EXTENDED_UNIX_CODE_PACKED_FORMAT_FOR_JAPANESE CSEUCPKDFMTJAPANESE"},
    {76, "SHIFT-JIS MS_KANJI SHIFT_JIS SJIS CSSHIFTJIS"},
    {77, "CP932"},
    {78, "ISO-2022-JP CSISO2022JP"},
    {79, "ISO-2022-JP-1"},
    {80, "ISO-2022-JP-2 CSISO2022JP2"},
    {81, "CN-GB EUC-CN EUCCN GB2312 CSGB2312"},
    {82, "CP936 GBK"},
    {83, "GB18030"},
    {84, "ISO-2022-CN CSISO2022CN"},
    {85, "ISO-2022-CN-EXT"},
    {86, "HZ HZ-GB-2312"},
    {87, "EUC-TW EUCTW CSEUCTW"},
    {88, "BIG5 BIG-5 BIG-FIVE BIGFIVE CN-BIG5 CSBIG5"},
    {89, "CP950"},
    {90, "BIG5-HKSCS BIG5HKSCS"},
    {91, "EUC-KR EUCKR CSEUCKR"},
    {92, "CP949 UHC"},
    {93, "CP1361 JOHAB"},
    {94, "ISO-2022-KR CSISO2022KR"},
    {0, "437 CP437 IBM437 CSPC8CODEPAGE437"},
    {95, "CP737"},
    {96, "CP775 IBM775 CSPC775BALTIC"},
    {24, "852 CP852 IBM852 CSPCP852"},
    {97, "CP853"},
    {98, "855 CP855 IBM855 CSIBM855"},
    {99, "857 CP857 IBM857 CSIBM857"},
    {100, "CP858"},
    {101, "860 CP860 IBM860 CSIBM860"},
    {102, "861 CP-IS CP861 IBM861 CSIBM861"},
    {103, "863 CP863 IBM863 CSIBM863"},
    {104, "CP864 IBM864 CSIBM864"},
    {105, "865 CP865 IBM865 CSIBM865"},
    {106, "869 CP-GR CP869 IBM869 CSIBM869"},
    {107, "CP1125"},
}};
// clang-format on

struct CodePageEntry {
  // Compared exactly by a linear scan; the first entry with the number wins.
  int codePage;
  // Several numbers may share an identifier: 437, 850, 20127 and 28591 all give 0.
  CharsetId id;
};

// Code-page numbers; every other one is WINDOWS-1252.
// clang-format off
constexpr std::array<CodePageEntry, 78> kCodePages = {{
    {437, 0}, {850, 0}, {20127, 0}, {28591, 0},
    {28592, 1}, {28593, 2}, {28594, 3}, {28595, 4},
    {708, 5}, {28596, 5},
    {28597, 6}, {28598, 7}, {38598, 7}, {28599, 8},
    {874, 12}, {28605, 12},
    {1250, 13}, {1251, 14}, {1252, 15}, {1253, 16}, {1254, 17}, {1255, 18}, {1256, 19},
    {1257, 20}, {1258, 21},
    {20866, 22}, {895, 23}, {852, 24},
    {1201, 25}, {12001, 26}, {65001, 27}, {65000, 28}, {1200, 30}, {12000, 31},
    {21866, 39}, {862, 41}, {866, 42}, {10000, 43}, {10029, 44}, {10079, 45}, {10082, 46},
    {10010, 47}, {10007, 48}, {10017, 49}, {10006, 50}, {10081, 51}, {10005, 52},
    {10004, 53}, {10021, 54},
    {20932, 69}, {51932, 75}, {932, 77}, {50220, 78}, {50221, 79}, {50222, 80}, {20936, 81},
    {51936, 81}, {936, 82}, {54936, 83}, {50227, 84}, {50229, 85}, {52936, 86}, {950, 89},
    {51949, 91}, {949, 92}, {1361, 93}, {50225, 94},
    {737, 95}, {775, 96}, {855, 98}, {857, 99}, {858, 100}, {860, 101}, {861, 102},
    {863, 103}, {864, 104}, {865, 105}, {869, 106},
}};
// clang-format on

bool ListHoldsName(std::string_view list, std::string_view name) {
  // An exact match covers a row with a single name, such as "UTF-8".
  if (list == name) {
    return true;
  }
  const std::size_t size = name.size();
  // The name opens the list only when a space follows it, so "UCS-2" does not match the list that
  // starts "UCS-2BE ...".
  if (list.size() > size && list.starts_with(name) && list[size] == ' ') {
    return true;
  }
  // The name closes the list only when a space precedes it: "LATIN1" against the list ending in
  // "CSISOLATIN1" fails here, because the byte before it is 'O'.
  if (list.size() > size && list.ends_with(name) && list[list.size() - size - 1] == ' ') {
    return true;
  }
  // Every occurrence is tried, not just the first, because an earlier one may sit inside a longer
  // word; a middle word counts only with a space on both sides.
  for (std::size_t at = list.find(name); at != std::string_view::npos;
       at = list.find(name, at + 1)) {
    if (at > 0 && list[at - 1] == ' ' && at + size < list.size() && list[at + size] == ' ') {
      return true;
    }
  }
  return false;
}

}  // namespace

CharsetId CharsetFromName(std::string_view name) {
  const std::string upper = platform::ToUpperAscii(name);
  // These substring rules run before the alias table and override it, so any name with "895"
  // anywhere in it, such as "CP895", gives 23.
  if (upper.find("KAMENICKY") != std::string::npos || upper.find("895") != std::string::npos) {
    return kCharsetKamenicky;
  }
  // No alias row lists "MUTF-7", so without this check it would fall through to 0; "mutf-7" is
  // caught here once it is upper-cased.
  if (upper.find("MUTF-7") != std::string::npos) {
    return kCharsetModifiedUtf7;
  }
  // An empty name gives 0 without scanning the table.
  if (upper.empty()) {
    return kCharsetIso88591;
  }
  // First row holding the whole name wins: "latin1" becomes "LATIN1" and matches the first row,
  // giving 0.
  for (const AliasRow& row : kAliases) {
    if (ListHoldsName(row.names, upper)) {
      return row.id;
    }
  }
  return kCharsetIso88591;
}

std::string CharsetName(CharsetId id) {
  // Neither 23 nor 29 has an alias row. Their names contain the substrings that CharsetFromName
  // checks ("895", and "MUTF-7" once upper-cased), so each name maps back to its identifier.
  if (id == kCharsetKamenicky) {
    return "CP-895";
  }
  if (id == kCharsetModifiedUtf7) {
    return "mUTF-7";
  }
  for (const AliasRow& row : kAliases) {
    if (row.id == id) {
      // First word of the first row: for 25 that is "ISO-10646-UCS-2", not "UCS-2BE", since that
      // row comes first. A single-name row has no space, and find's npos makes substr take the
      // whole name.
      return std::string(row.names.substr(0, row.names.find(' ')));
    }
  }
  // Identifiers with no row, such as 35 or any value above 107, are named ISO-8859-1.
  return "ISO-8859-1";
}

CharsetId CharsetFromCodePage(int codePage) {
  for (const CodePageEntry& entry : kCodePages) {
    if (entry.codePage == codePage) {
      return entry.id;
    }
  }
  // Any code page missing from the table gives 15.
  return kCharsetWindows1252;
}

CharsetId SystemCharset() {
  // Only a nonzero code page goes through the code-page map; 0 falls back to a name lookup of the
  // locale codeset.
  const int codePage = platform::SystemCodePage();
  if (codePage != 0) {
    return CharsetFromCodePage(codePage);
  }
  return CharsetFromName(platform::LocaleCodeset());
}

}  // namespace qlx::mime
