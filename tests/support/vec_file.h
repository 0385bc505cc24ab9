/*
 * Parses the known-answer files into records and converts between hex text and bytes. ReadVecFile
 * collects "Name = value" fields into the current map and flushes it into the result at each blank
 * line, each section header and the end of the file, stamping the section then in force into its
 * "Section" field. FromHex and ToHex convert field values and output bytes.
 */
#pragma once

// Reads the known-answer files under tests/data: records of "Name = value" lines separated by
// blank lines, "#" comment lines, and optional "[Section]" headers.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace qlx::testing {

// One record: its fields, and the section it sits in under "Section".
using VecRecord = std::map<std::string, std::string>;

inline std::vector<VecRecord> ReadVecFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in)
    throw std::runtime_error("cannot read " + path.string());
  std::vector<VecRecord> records;
  std::string section;
  VecRecord current;
  const auto flush = [&] {
    // An empty record is never flushed, so runs of blank lines or a header after a blank line add
    // nothing; a field named Section in the file is overwritten here.
    if (!current.empty()) {
      current["Section"] = section;
      records.push_back(current);
      current.clear();
    }
  };
  const auto trim = [](std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  };
  for (std::string line; std::getline(in, line);) {
    // Dropping the '\r' first lets blank lines in CRLF files still end a record; comment lines
    // never end one.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty()) {
      flush();
    } else if (line[0] == '#') {
      continue;
    } else if (line[0] == '[') {
      flush();
      section = line.substr(1, line.find(']') - 1);
    } else {
      const auto eq = line.find('=');
      // A line without '=' becomes a field with an empty value; a repeated name keeps its last
      // value.
      current[trim(line.substr(0, eq))] = eq == std::string::npos ? "" : trim(line.substr(eq + 1));
    }
  }
  flush();
  return records;
}

inline std::vector<std::uint8_t> FromHex(const std::string& hex) {
  if (hex.size() % 2 != 0)
    throw std::runtime_error("odd hex length: " + hex);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

inline std::string ToHex(const std::uint8_t* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // High nibble first, lowercase digits: byte 0xAB gives "ab".
    hex += kDigits[data[i] >> 4];
    hex += kDigits[data[i] & 15];
  }
  return hex;
}

}  // namespace qlx::testing
