/*
 * Makes names taken from a message usable as a single file name inside a directory, builds
 * numbered variants for clashes, splits off extensions and maps media types to extensions.
 * SafeFileName replaces separators and control bytes, strips leading dots and cuts long names.
 * FileExtension is used both on its own and inside SafeFileName to keep an extension through that
 * cut.
 */
#include "reader/core/safe_names.h"

#include "mime/text_utils.h"
#include "platform/ascii.h"

namespace qlx::reader {
namespace {

// An extension longer than this is dropped when a long name is cut, so the whole cut budget goes
// to the stem.
constexpr std::size_t kMaxKeptExtension = 16;

// Only ASCII separators and control bytes count; bytes of 0x80 and above pass, so UTF-8 names keep
// their letters.
bool IsUnsafe(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':';
}

}  // namespace

std::string SafeFileName(std::string_view name) {
  std::string safe;
  safe.reserve(name.size());
  for (const char c : name)
    safe += IsUnsafe(static_cast<unsigned char>(c)) ? '_' : c;
  // A name of dots only makes find_first_not_of return npos, and erase(0, npos) then empties the
  // string.
  safe.erase(0, safe.find_first_not_of('.'));
  if (safe.size() <= kMaxSafeNameBytes)
    return safe;
  // The extension is taken from the already cleaned name. For a 250-byte name ending in ".pdf",
  // cut is 196, giving 196 bytes of stem plus ".pdf", 200 in all.
  std::string extension = FileExtension(safe);
  if (extension.size() > kMaxKeptExtension)
    extension.clear();
  // safe[cut] is the first byte dropped; stepping back while it is a continuation byte (10xxxxxx)
  // makes the cut fall before a whole UTF-8 sequence.
  std::size_t cut = kMaxSafeNameBytes - extension.size();
  // Do not split a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80)
    --cut;
  return safe.substr(0, cut) + extension;
}

std::string NumberedName(std::string_view name, int number) {
  const std::size_t dot = name.rfind('.');
  // A leading dot does not start an extension: (".profile", 1) gives ".profile-1", and ("readme",
  // 3) gives "readme-3".
  const std::size_t stemEnd = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
  return std::string(name.substr(0, stemEnd)) + "-" + std::to_string(number) +
         std::string(name.substr(stemEnd));
}

std::string FileExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // Only the last dot counts: "a.tar.gz" gives ".gz", and ".hidden" gives the whole name.
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::string ExtensionForMediaType(std::string_view primaryType, std::string_view subType) {
  struct Row {
    const char* type;
    const char* extension;
  };
  static constexpr Row kRows[] = {
      {"IMAGE/PNG", ".png"},          {"IMAGE/JPEG", ".jpg"},
      {"IMAGE/PJPEG", ".jpg"},        {"IMAGE/GIF", ".gif"},
      {"IMAGE/BMP", ".bmp"},          {"IMAGE/WEBP", ".webp"},
      {"IMAGE/SVG+XML", ".svg"},      {"IMAGE/TIFF", ".tif"},
      {"TEXT/PLAIN", ".txt"},         {"TEXT/HTML", ".htm"},
      {"TEXT/CSV", ".csv"},           {"TEXT/CALENDAR", ".ics"},
      {"TEXT/XML", ".xml"},           {"MESSAGE/RFC822", ".eml"},
      {"APPLICATION/PDF", ".pdf"},    {"APPLICATION/ZIP", ".zip"},
      {"APPLICATION/GZIP", ".gz"},    {"APPLICATION/JSON", ".json"},
      {"APPLICATION/XML", ".xml"},    {"APPLICATION/RTF", ".rtf"},
      {"APPLICATION/MSWORD", ".doc"}, {"APPLICATION/VND.MS-EXCEL", ".xls"},
      {"AUDIO/MPEG", ".mp3"},         {"VIDEO/MP4", ".mp4"},
  };
  // The type and subtype are trimmed and upper-cased, so (" image", "Png") becomes "IMAGE/PNG" and
  // matches its upper-case row.
  const std::string type = platform::ToUpperAscii(mime::Trim(primaryType)) + "/" +
                           platform::ToUpperAscii(mime::Trim(subType));
  for (const auto& row : kRows) {
    if (type == row.type)
      return row.extension;
  }
  // Any type not in the table, including empty parts, gives this fallback.
  return ".bin";
}

}  // namespace qlx::reader
