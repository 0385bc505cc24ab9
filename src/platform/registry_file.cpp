/*
 * Parses .reg text into a RegistryNode hive. ReadRegFile first turns the bytes into UTF-8, joins
 * continued lines, then walks them in order: an optional first header picks 16-bit or 8-bit string
 * data, and a bracketed section maps its key path through MapKeyPath and the caller's root
 * mappings to a node that becomes current. Each value line under that section is parsed by
 * ReadQuoted and ReadData and stored there. The only state carried across lines is the current
 * node and the string mode; an unreadable section clears the current node so its values are
 * skipped.
 */
#include "platform/registry_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ascii.h"
#include "platform/utf.h"

namespace qlx::platform {

namespace {

constexpr std::string_view kVersion5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kVersion4 = "REGEDIT4";
// The format's own limits; they also bound the depth of the key tree, whose teardown recurses.
constexpr std::size_t kMaxKeyDepth = 512;
// 255 UTF-16 units; counted in UTF-8 bytes, at most three per unit.
constexpr std::size_t kMaxKeyNameBytes = 255 * 3;

struct RootName {
  std::string_view full;
  std::string_view shortName;
};

// Each root can be written in full or abbreviated, and either form matches a mapping given in
// either form.
constexpr RootName kRoots[] = {
    {"HKEY_LOCAL_MACHINE", "HKLM"}, {"HKEY_CURRENT_USER", "HKCU"},   {"HKEY_CLASSES_ROOT", "HKCR"},
    {"HKEY_USERS", "HKU"},          {"HKEY_CURRENT_CONFIG", "HKCC"},
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// UTF-16LE code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16LeToUtf8(const std::vector<char16_t>& units) {
  return Utf16ToUtf8(std::u16string_view(units.data(), units.size()));
}

std::vector<char16_t> Utf16Units(std::string_view bytes) {
  std::vector<char16_t> units;
  units.reserve(bytes.size() / 2);
  // Pairs of bytes form one unit, low byte first: bytes 41 00 give unit 0x0041; an odd final byte
  // is dropped.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                          (static_cast<std::uint8_t>(bytes[i + 1]) << 8)));
  }
  return units;
}

// The text as UTF-8: a UTF-8 mark is dropped, a UTF-16LE file (as regedit exports) decoded.
std::string AsUtf8(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) {
    return std::string(text.substr(3));
  }
  if (text.starts_with("\xFF\xFE")) {
    return Utf16LeToUtf8(Utf16Units(text.substr(2)));
  }
  return std::string(text);
}

// Physical lines joined where one ends with a backslash (outside comments and key lines).
std::vector<std::string> LogicalLines(std::string_view text) {
  std::vector<std::string> lines;
  bool continuing = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // A trailing carriage return is dropped so CRLF files split the same as LF files.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (continuing) {
      // A continuation line is trimmed before it is appended, so its indentation does not enter
      // the joined text.
      lines.back().append(Trim(line));
    } else {
      lines.emplace_back(line);
    }
    std::string& current = lines.back();
    const std::string_view trimmed = Trim(current);
    continuing = !trimmed.empty() && trimmed.back() == '\\' && trimmed.front() != ';' &&
                 trimmed.front() != '[';
    if (continuing) {
      // Cuts the line just before the backslash, also dropping any blanks that followed it; if the
      // file ends here, the joined line keeps no backslash.
      current.resize(static_cast<std::size_t>(trimmed.data() - current.data()) + trimmed.size() -
                     1);
    }
  }
  return lines;
}

// A quoted string at the start of `text` with the escapes \\ and \"; other backslashes
// stand for themselves. Advances past the closing quote.
std::optional<std::string> ReadQuoted(std::string_view& text) {
  if (text.empty() || text.front() != '"') {
    return std::nullopt;
  }
  std::string value;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      text.remove_prefix(i + 1);
      return value;
    }
    if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) {
      value.push_back(text[++i]);
    } else {
      value.push_back(c);
    }
  }
  return std::nullopt;
}

// A hexadecimal number of 1 to 8 digits filling the whole text.
std::optional<std::uint32_t> ReadHexNumber(std::string_view text) {
  // Eight hex digits fill 32 bits exactly, so the shifts below cannot overflow.
  if (text.empty() || text.size() > 8) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  for (const char c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0) {
      return std::nullopt;
    }
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return value;
}

// "aa,bb,..." with optional blanks and a trailing comma; may be empty.
std::optional<std::vector<std::uint8_t>> ReadByteList(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  text = Trim(text);
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view token = Trim(text.substr(0, comma));
    const std::optional<std::uint32_t> value = ReadHexNumber(token);
    // Each byte is one or two hex digits: "1" is 0x01 and "100" fails; an empty token, as in
    // "01,,02", fails in ReadHexNumber, while a trailing comma leaves empty text and ends the
    // loop.
    if (token.size() > 2 || !value) {
      return std::nullopt;
    }
    bytes.push_back(static_cast<std::uint8_t>(*value));
    if (comma == std::string_view::npos) {
      break;
    }
    text = Trim(text.substr(comma + 1));
  }
  return bytes;
}

// Splits at zero units; text after the last zero counts as one more string.
template <typename Unit, typename Convert>
std::vector<std::string> SplitAtZeros(const std::vector<Unit>& units, Convert convert) {
  std::vector<std::string> strings;
  std::vector<Unit> current;
  for (const Unit unit : units) {
    if (unit == 0) {
      strings.push_back(convert(current));
      current.clear();
    } else {
      current.push_back(unit);
    }
  }
  // Trailing text counts as a string, and an empty input still yields one empty string, so callers
  // can take front(): a, zero, b and a, zero, b, zero both give a and b.
  if (!current.empty() || strings.empty()) {
    strings.push_back(convert(current));
  }
  return strings;
}

// Strings of hex(1), hex(2) and hex(7): UTF-16LE in version 5 files, 8-bit in REGEDIT4.
std::vector<std::string> DecodeStrings(const std::vector<std::uint8_t>& bytes, bool unicode) {
  if (unicode) {
    return SplitAtZeros(
        Utf16Units(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())),
        Utf16LeToUtf8);
  }
  return SplitAtZeros(bytes, [](const std::vector<std::uint8_t>& units) {
    return std::string(units.begin(), units.end());
  });
}

// The data after "=": a string, dword:, hex: or hex(N):.
std::optional<RegistryValue> ReadData(std::string_view data, bool unicode) {
  RegistryValue value;
  if (!data.empty() && data.front() == '"') {
    std::optional<std::string> text = ReadQuoted(data);
    // Only blanks may follow the closing quote.
    if (!text || !Trim(data).empty()) {
      return std::nullopt;
    }
    value.type = kRegSz;
    value.text = std::move(*text);
    return value;
  }
  if (StartsWithIgnoringAsciiCase(data, "dword:")) {
    // dword: takes 1 to 8 hex digits after optional blanks, e.g. dword:0000002a is 42.
    const std::optional<std::uint32_t> number = ReadHexNumber(Trim(data.substr(6)));
    if (!number) {
      return std::nullopt;
    }
    value.type = kRegDword;
    value.number = *number;
    return value;
  }
  if (!StartsWithIgnoringAsciiCase(data, "hex")) {
    return std::nullopt;
  }
  data.remove_prefix(3);
  // Plain hex: is binary; hex(N): takes N, read as hex, as the value's type.
  value.type = kRegBinary;
  if (!data.empty() && data.front() == '(') {
    const std::size_t close = data.find(')');
    if (close == std::string_view::npos) {
      return std::nullopt;
    }
    const std::optional<std::uint32_t> type = ReadHexNumber(data.substr(1, close - 1));
    if (!type) {
      return std::nullopt;
    }
    value.type = *type;
    data.remove_prefix(close + 1);
  }
  if (data.empty() || data.front() != ':') {
    return std::nullopt;
  }
  std::optional<std::vector<std::uint8_t>> bytes = ReadByteList(data.substr(1));
  if (!bytes) {
    return std::nullopt;
  }
  switch (value.type) {
    case kRegSz:
    case kRegExpandSz: {
      std::vector<std::string> strings = DecodeStrings(*bytes, unicode);
      // SplitAtZeros never returns an empty list, so front() exists; text after the first zero is
      // dropped.
      value.text = std::move(strings.front());
      break;
    }
    case kRegMultiSz: {
      value.strings = DecodeStrings(*bytes, unicode);
      // The list ends at its first empty string (the closing double terminator).
      for (std::size_t i = 0; i < value.strings.size(); ++i) {
        if (value.strings[i].empty()) {
          value.strings.resize(i);
          break;
        }
      }
      break;
    }
    case kRegDword:
      // Data that is not exactly four bytes stays as raw bytes and leaves number untouched.
      if (bytes->size() != 4) {
        value.bytes = std::move(*bytes);
        break;
      }
      // Little-endian: bytes 78, 56, 34, 12 give 0x12345678; the last byte is widened to 32 bits
      // before its shift, so a value of 0x80 or more does not reach int's sign bit.
      value.number = (*bytes)[0] | ((*bytes)[1] << 8) | ((*bytes)[2] << 16) |
                     (static_cast<std::uint32_t>((*bytes)[3]) << 24);
      break;
    default:
      value.bytes = std::move(*bytes);
  }
  return value;
}

// The key path of a section, mapped into the hive; nothing for an unknown root, an empty or
// overlong name component, or a path deeper than the format allows.
std::optional<std::vector<std::string_view>> MapKeyPath(
    std::string_view path, std::span<const RegistryRootMapping> roots) {
  std::vector<std::string_view> parts;
  const std::size_t slash = path.find('\\');
  const std::string_view root = path.substr(0, slash);
  const RegistryRootMapping* mapping = nullptr;
  for (const RootName& name : kRoots) {
    // Every mapping is checked with no early exit, so the last matching one in `roots` wins.
    if (EqualsIgnoringAsciiCase(root, name.full) || EqualsIgnoringAsciiCase(root, name.shortName)) {
      for (const RegistryRootMapping& candidate : roots) {
        if (EqualsIgnoringAsciiCase(candidate.root, name.full) ||
            EqualsIgnoringAsciiCase(candidate.root, name.shortName)) {
          mapping = &candidate;
        }
      }
    }
  }
  if (!mapping) {
    return std::nullopt;
  }
  const auto split = [&parts](std::string_view text) {
    while (!text.empty()) {
      const std::size_t next = text.find('\\');
      const std::string_view part = text.substr(0, next);
      // Components must be non-empty and within the name limit, and the count includes the
      // mapping's own components, so depth is measured from the hive.
      if (part.empty() || part.size() > kMaxKeyNameBytes || parts.size() == kMaxKeyDepth) {
        return false;
      }
      parts.push_back(part);
      if (next == std::string_view::npos) {
        break;
      }
      text.remove_prefix(next + 1);
      // A path ending in a backslash is rejected here.
      if (text.empty()) {
        return false;
      }
    }
    return true;
  };
  // Mapping parts come first: HKCR\.txt with mapping Software\Classes becomes Software, Classes,
  // .txt.
  if (!split(mapping->path)) {
    return std::nullopt;
  }
  if (slash != std::string_view::npos && !split(path.substr(slash + 1))) {
    return std::nullopt;
  }
  return parts;
}

}  // namespace

void ReadRegFile(std::string_view text, std::span<const RegistryRootMapping> roots,
                 RegistryNode& hive) {
  const std::string utf8 = AsUtf8(text);
  // A file with no version header is read as version 5, with 16-bit string data.
  bool unicode = true;
  bool first = true;
  RegistryNode* current = nullptr;
  for (const std::string& rawLine : LogicalLines(utf8)) {
    const std::string_view line = Trim(rawLine);
    if (line.empty() || line.front() == ';') {
      continue;
    }
    // Only the first meaningful line may be a header; a header on a later line is treated as an
    // unreadable line.
    if (first) {
      first = false;
      if (line == kVersion4) {
        unicode = false;
        continue;
      }
      if (line == kVersion5) {
        continue;
      }
    }
    if (line.front() == '[') {
      // Cleared before the header is parsed, so the values of an unreadable or deleting section
      // are skipped.
      current = nullptr;
      // The last ']' ends the path, so a ']' inside a key name survives.
      const std::size_t close = line.rfind(']');
      if (close == std::string_view::npos) {
        continue;
      }
      std::string_view path = Trim(line.substr(1, close - 1));
      const bool remove = !path.empty() && path.front() == '-';
      if (remove) {
        path = Trim(path.substr(1));
      }
      const std::optional<std::vector<std::string_view>> parts = MapKeyPath(path, roots);
      // Also skips a section that names only a root mapped to the hive itself, since it has no
      // components.
      if (!parts || parts->empty()) {
        continue;
      }
      RegistryNode* node = &hive;
      if (remove) {
        // Deletion walks to the parent without creating keys; a missing parent means there is
        // nothing to delete.
        for (std::size_t i = 0; node && i + 1 < parts->size(); ++i) {
          node = node->Child((*parts)[i]);
        }
        if (node) {
          node->RemoveChild(parts->back());
        }
        continue;
      }
      // MakeChild is called for each step, so a section brings its whole path into existence.
      for (const std::string_view part : *parts) {
        node = &node->MakeChild(part);
      }
      current = node;
      continue;
    }
    if (!current) {
      continue;
    }
    std::string_view rest = line;
    std::string name;
    // @ names the default value, which is stored under the empty name.
    if (rest.front() == '@') {
      rest.remove_prefix(1);
    } else {
      std::optional<std::string> quoted = ReadQuoted(rest);
      if (!quoted) {
        continue;
      }
      name = std::move(*quoted);
    }
    rest = Trim(rest);
    if (rest.empty() || rest.front() != '=') {
      continue;
    }
    rest = Trim(rest.substr(1));
    // "name"=- deletes the value instead of setting it.
    if (rest == "-") {
      current->RemoveValue(name);
      continue;
    }
    // Unreadable data is skipped and leaves any existing value unchanged.
    if (std::optional<RegistryValue> value = ReadData(rest, unicode)) {
      current->SetValue(name, std::move(*value));
    }
  }
}

}  // namespace qlx::platform
