/*
 * Backs the viewer's attachment commands and its header and source viewers. Both writers find the
 * attachment through EntryAt, which throws std::out_of_range for an index past the list or an
 * entry without a part. They decode the attachment again on every call.
 */
#include "reader/core/attachments.h"

#include <stdexcept>

#include "platform/directory.h"
#include "platform/file_io.h"
#include "reader/core/conversions.h"
#include "reader/core/part_collector.h"

namespace qlx::reader {
namespace {

const AttachmentEntry& EntryAt(const ViewerDocument& document, std::size_t index) {
  if (index >= document.Attachments.size() || document.Attachments[index].Part == nullptr)
    throw std::out_of_range("No such attachment.");
  return document.Attachments[index];
}

}  // namespace

std::string WriteAttachmentToWorkDir(const ViewerDocument& document, std::size_t index) {
  // Only WorkDir itself is created, and this runs before the index is checked, so a bad index can
  // leave the new directory behind.
  if (!platform::PathExists(document.WorkDir))
    platform::CreateDirectory(document.WorkDir);
  const AttachmentEntry& entry = EntryAt(document, index);
  const std::string path = document.WorkDir + "/" + entry.WorkFileName;
  platform::ReplaceFile(path, AttachmentContent(*entry.Part));
  return path;
}

void SaveAttachment(const ViewerDocument& document, std::size_t index, const std::string& path) {
  const AttachmentEntry& entry = EntryAt(document, index);
  platform::WriteFileAt(path, AttachmentContent(*entry.Part));
}

std::vector<std::u16string> HeaderViewerLines(const mime::TMimeMessage& message) {
  std::vector<std::u16string> lines;
  for (const std::string_view line : message.SourceLines()) {
    // The first empty line ends the headers; a message without one gives every line.
    if (line.empty())
      break;
    lines.push_back(SystemToWide(line));
  }
  return lines;
}

std::vector<std::u16string> SourceViewerLines(const mime::TMimeMessage& message) {
  std::vector<std::u16string> lines;
  lines.reserve(message.SourceLines().size());
  for (const std::string_view line : message.SourceLines())
    lines.push_back(SystemToWide(line));
  return lines;
}

}  // namespace qlx::reader
