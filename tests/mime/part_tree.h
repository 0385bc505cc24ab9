#pragma once

// A decoded message's part tree as text lines, compared with the NAME.tree file beside each
// NAME.eml fixture.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mime/message.h"

namespace qlx::mime::testing {

using TreeLines = std::vector<std::string>;

inline std::string PartKindName(PartKind kind) {
  switch (kind) {
    case PartKind::Text:
      return "text";
    case PartKind::Multipart:
      return "multipart";
    case PartKind::Message:
      return "message";
    case PartKind::Binary:
      return "binary";
  }
  return "?";
}

// One line per part in walk order: depth, type, kind, charset, transfer encoding,
// disposition, content id, file name and the size after transfer decoding.
inline TreeLines DescribeTree(TMimeMessage& message) {
  TreeLines tree;
  message.RootPart().SetOnWalkPart([&tree](TMimePart& part, int depth) {
    std::ostringstream line;
    line << depth << " | " << part.PrimaryType() << "/" << part.SubType() << " | "
         << PartKindName(part.Kind()) << " | " << part.CharsetName() << " | "
         << part.TransferEncoding() << " | " << part.Disposition() << " | " << part.ContentId()
         << " | " << part.FileName() << " | " << part.TransferDecoded().size();
    tree.push_back(line.str());
  });
  message.RootPart().WalkParts();
  return tree;
}

// The lines of a .tree file without its # comments and blank lines.
inline TreeLines ReadTreeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  TreeLines lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (!line.empty() && line[0] != '#') {
      lines.push_back(line);
    }
  }
  return lines;
}

}  // namespace qlx::mime::testing
