/*
 * Prints the MIME structure of a message, one entry per part, as indented text or as JSON. RunTree
 * decodes the loaded source lines into a TMimeMessage. SummarizeParts installs a temporary walk
 * callback on the root part and records each part's header fields, plus the size and SHA-256 of
 * its transfer-decoded content. TreeText or TreeJson then formats that flat list. Parts keep the
 * order in which WalkParts visits them, and a depth value carries the nesting.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/message_source.h"
#include "cli/sha256.h"
#include "mime/charsets.h"
#include "mime/message.h"

namespace qlx::cli {
namespace {

// One flattened row per part. kind holds the part's Kind() as an int, so both writers print it as
// a number.
struct PartSummary {
  int depth = 0;
  std::string primaryType;
  std::string subType;
  int kind = 0;
  std::string charsetName;
  std::string transferEncoding;
  std::string disposition;
  std::string contentId;
  std::string fileName;
  std::string description;
  std::size_t size = 0;
  std::string sha256;
};

std::vector<PartSummary> SummarizeParts(mime::TMimeMessage& message) {
  std::vector<PartSummary> parts;
  // The callback appends to the local vector by reference, so it must be removed before this
  // function returns.
  message.RootPart().SetOnWalkPart([&parts](mime::TMimePart& part, int depth) {
    // Size and hash describe the transfer-decoded bytes, so a base64 part reports its binary
    // length rather than its encoded length.
    const std::string content = part.TransferDecoded();
    parts.push_back({depth, part.PrimaryType(), part.SubType(), static_cast<int>(part.Kind()),
                     part.CharsetName(), part.TransferEncoding(), part.Disposition(),
                     part.ContentId(), part.FileName(), part.Description(), content.size(),
                     Sha256Hex(content)});
  });
  message.RootPart().WalkParts();
  // Clearing the callback leaves the root part with no reference to the vector, which is destroyed
  // when this function returns.
  message.RootPart().SetOnWalkPart(nullptr);
  return parts;
}

std::string TreeJson(const std::vector<PartSummary>& parts) {
  JsonWriter json;
  json.BeginArray();
  for (const auto& part : parts) {
    json.BeginObject();
    json.NumberField("depth", part.depth);
    json.StringField("primary_type", part.primaryType);
    json.StringField("subtype", part.subType);
    json.NumberField("kind", part.kind);
    json.StringField("charset_name", part.charsetName);
    json.StringField("transfer_encoding", part.transferEncoding);
    json.StringField("disposition", part.disposition);
    json.StringField("content_id", part.contentId);
    json.StringField("filename", part.fileName);
    json.StringField("description", part.description);
    json.NumberField("size", static_cast<std::int64_t>(part.size));
    json.StringField("sha256", part.sha256);
    json.EndObject();
  }
  json.EndArray();
  return json.Text();
}

// One line a part: indented by depth, the media type, then only the fields that are set.
std::string TreeText(const std::vector<PartSummary>& parts) {
  std::string text;
  for (const auto& part : parts) {
    // Two spaces per level: a part at depth 2 starts with four spaces.
    text.append(static_cast<std::size_t>(part.depth) * 2, ' ');
    text += part.primaryType + "/" + part.subType;
    auto field = [&text](const char* name, const std::string& value) {
      // Empty fields are left out, so a bare part prints only its type and size.
      if (!value.empty())
        text += std::string("  ") + name + "=" + value;
    };
    field("charset", part.charsetName);
    field("encoding", part.transferEncoding);
    field("disposition", part.disposition);
    field("id", part.contentId);
    field("file", part.fileName);
    field("description", part.description);
    // The size is always printed, even when it is 0.
    text += "  size=" + std::to_string(part.size) + "\n";
  }
  return text;
}

}  // namespace

int RunTree(const CommandLine& line) {
  mime::TMimeMessage message;
  // The header charset is set to UTF-8 before DecodeMessage, so decoding runs with it already in
  // place.
  message.Header().SetCharset(mime::kCharsetUtf8);
  message.SourceLines() = LoadMessageLines(line);
  message.DecodeMessage();
  const auto parts = SummarizeParts(message);
  const std::string text = line.json ? TreeJson(parts) : TreeText(parts);
  std::fwrite(text.data(), 1, text.size(), stdout);
  // The warning comes after the output is written, so the tree is printed even for an incomplete
  // message.
  WarnWhenIncomplete(message.RootPart());
  return 0;
}

}  // namespace qlx::cli
