/*
 * Sorts a message's parts during a walk. Parts at or below an attachment never become the body,
 * parts with a content id become inline entries, and parts with a file name or no content id
 * become attachments. Every file name is claimed against a set that starts with the two body
 * names.
 */
#include "reader/core/part_collector.h"

#include <cstring>

#include "mime/text_utils.h"
#include "platform/ascii.h"
#include "reader/core/safe_names.h"

namespace qlx::reader {
namespace {

constexpr const char* kHtmlBodyName = "mail.htm";
constexpr const char* kTextBodyName = "mail.txt";

}  // namespace

bool IsAttachmentPart(const mime::TMimePart& part) {
  return part.Kind() == mime::PartKind::Binary || !part.ContentId().empty() ||
         !part.FileName().empty() || platform::ToUpperAscii(part.Disposition()) == "ATTACHMENT";
}

mime::LineList SplitContentLines(std::string_view content) {
  const std::size_t nul = content.find('\0');
  // find gives npos when there is no NUL, and substr(0, npos) keeps the whole text.
  return mime::LineList::FromText(std::string(content.substr(0, nul)));
}

std::string AttachmentContent(mime::TMimePart& part) {
  if (part.Kind() == mime::PartKind::Message || part.Kind() == mime::PartKind::Multipart) {
    const mime::LineList& lines = part.SourceLines();
    std::size_t index = 0;
    // The empty loop relies on UnfoldHeaderLine moving index forward. It stops at the first empty
    // unfolded line or at the end.
    while (index < lines.size() && !mime::UnfoldHeaderLine(lines, index).empty()) {
    }
    return lines.Slice(index).JoinedWith("\r\n");
  }
  part.DecodePart();
  return part.DecodedContent();
}

PartCollector::PartCollector(ViewerDocument& document)
    : m_document(document), m_usedNames{kHtmlBodyName, kTextBodyName} {}

void PartCollector::CollectPart(mime::TMimePart& part, int depth) {
  // Returning to the recorded depth or above ends the attachment's subtree. After an attached
  // message at depth 1, a sibling at depth 1 clears the depth, while its text part at depth 2 does
  // not.
  if (m_attachmentDepth >= 0 && depth <= m_attachmentDepth)
    m_attachmentDepth = -1;
  const bool belowAttachment = m_attachmentDepth >= 0;
  if (IsAttachmentPart(part)) {
    if (!belowAttachment)
      m_attachmentDepth = depth;
    if (!part.ContentId().empty())
      AddInline(part);
    // A part with both a content id and a file name is inline and an attachment; a part with a
    // content id alone is inline only.
    if (!part.FileName().empty() || part.ContentId().empty())
      AddAttachment(part);
  } else if (!belowAttachment) {
    TakeBody(part);
  }
}

void PartCollector::AddInline(mime::TMimePart& part) {
  const std::string id = mime::TextBetween("<", ">", part.ContentId());
  std::string name = SafeFileName(part.FileName().empty() ? id : part.FileName());
  if (name.empty())
    name = GeneratedName(part);
  m_document.InlineMap.push_back({id, ClaimName(name), &part});
}

void PartCollector::AddAttachment(mime::TMimePart& part) {
  std::string name = SafeFileName(part.FileName());
  if (name.empty())
    name = GeneratedName(part);
  std::string file;
  if (!part.ContentId().empty()) {
    // AddInline has just run for this part, so back() is its entry and both share one file.
    file = m_document.InlineMap.back().Value;
  } else if (const auto shared = m_attachmentFiles.find(name); shared != m_attachmentFiles.end()) {
    file = shared->second;
  } else {
    file = ClaimName(name);
    m_attachmentFiles.emplace(name, file);
  }
  m_document.Attachments.push_back({name, &part, file});
}

void PartCollector::TakeBody(mime::TMimePart& part) {
  part.DecodePartHeader();
  // This flag is set by every non-attachment part reached, containers included, so the last one
  // walked decides it.
  m_document.UnicodeBody =
      part.Charset() == mime::kCharsetUtf8 || part.Charset() == mime::kCharsetUtf16;
  const std::string subType = platform::ToUpperAscii(part.SubType());
  if (subType != "PLAIN" && subType != "HTML")
    return;
  // UTF-8 rather than UTF-16, whose one-byte result would lose every character beyond
  // ISO-8859-1.
  part.SetOutputCharset(mime::kCharsetUtf8);
  part.DecodePart();
  (subType == "PLAIN" ? m_document.TextLines : m_document.HtmlLines) =
      SplitContentLines(part.DecodedContent());
}

std::string PartCollector::GeneratedName(const mime::TMimePart& part) {
  return "part-" + std::to_string(++m_generated) +
         ExtensionForMediaType(part.PrimaryType(), part.SubType());
}

std::string PartCollector::ClaimName(const std::string& wanted) {
  // For example, if "a.png" is already used, NumberedName("a.png", 2) is tried, then 3, until a
  // free name is found.
  std::string name = wanted;
  for (int number = 2; m_usedNames.count(name) != 0; ++number)
    name = NumberedName(wanted, number);
  m_usedNames.insert(name);
  return name;
}

}  // namespace qlx::reader
