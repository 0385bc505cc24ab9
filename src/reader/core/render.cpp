/*
 * Renders a MIME message into a ViewerDocument and a MessageView. Headers are decoded, and a
 * PartCollector walk fills the body, inline map and attachment list. Content ids in the HTML are
 * replaced by inline file names, and when asked, the inline resources and the body are written
 * into the work directory.
 */
#include "reader/core/render.h"

#include "platform/directory.h"
#include "platform/file_io.h"
#include "reader/core/cid_links.h"
#include "reader/core/conversions.h"
#include "reader/core/header_labels.h"
#include "reader/core/part_collector.h"
#include "reader/core/safe_names.h"

namespace qlx::reader {
namespace {

void ResetDocument(ViewerDocument& document) {
  document.TextLines.Clear();
  document.HtmlLines.Clear();
  document.HtmlSourceLines.Clear();
  document.InlineMap.clear();
  document.Attachments.clear();
  document.UnicodeBody = false;
}

void FillAttachmentItems(const ViewerDocument& document, MessageView& view) {
  view.attachments.clear();
  for (std::size_t i = 0; i < document.Attachments.size(); ++i) {
    const std::string& name = document.Attachments[i].FileName;
    // The index i ties each view item back to its document entry.
    view.attachments.push_back({SystemToWide(name), FileExtension(name), i});
  }
  const int count = static_cast<int>(view.attachments.size());
  view.attachmentsVisible = count > 0;
  // Two items fit per row: 3 attachments give (3 + 1) / 2 = 2 rows, and none gives 0.
  view.attachmentListHeight = (count + 1) / 2 * kAttachmentRowHeight;
}

std::string WriteWorkFile(const std::string& dir, const std::string& name, std::string_view data,
                          const RenderOptions& options) {
  const std::string path = dir + "/" + name;
  if (options.replaceFiles)
    platform::ReplaceFile(path, data);
  else
    platform::WriteNewFile(path, data);
  return path;
}

}  // namespace

std::string BodyFileName(const ViewerDocument& document) {
  return document.HtmlLines.empty() ? "mail.txt" : "mail.htm";
}

std::vector<std::string> RenderMessage(mime::TMimeMessage& message, ViewerDocument& document,
                                       MessageView& view, const RenderOptions& options) {
  ResetDocument(document);
  view = MessageView();
  // The charset is set before DecodeMessage, whose header text FillHeaderLabels then reads as
  // UTF-8.
  message.Header().SetCharset(mime::kCharsetUtf8);
  message.DecodeMessage();
  FillHeaderLabels(message.Header(), view);

  PartCollector collector(document);
  message.RootPart().SetOnWalkPart(
      [&collector](mime::TMimePart& part, int depth) { collector.CollectPart(part, depth); });
  message.RootPart().WalkParts();
  // The handler captures the local collector, so it is removed before the collector goes out of
  // scope.
  message.RootPart().SetOnWalkPart(nullptr);
  // The HTML as the message held it is kept before its content ids are replaced.
  document.HtmlSourceLines = document.HtmlLines;
  if (!document.HtmlLines.empty() && !document.InlineMap.empty()) {
    document.HtmlLines = mime::LineList::FromText(
        ReplaceContentIds(document.HtmlLines.JoinedWith("\r\n"), document.InlineMap));
  }
  FillAttachmentItems(document, view);

  std::vector<std::string> written;
  // Without writeFiles, nothing touches the disk and the returned list is empty.
  if (!options.writeFiles)
    return written;
  if (!platform::PathExists(document.WorkDir))
    platform::CreateDirectory(document.WorkDir);
  if (options.emptyWorkDir)
    platform::EmptyDirectory(document.WorkDir);
  // Inline files are written before the body, and the returned paths keep that order.
  for (const InlineEntry& entry : document.InlineMap) {
    entry.Part->DecodePart();
    written.push_back(
        WriteWorkFile(document.WorkDir, entry.Value, entry.Part->DecodedContent(), options));
  }
  const mime::LineList& body = document.HtmlLines.empty() ? document.TextLines : document.HtmlLines;
  view.bodyFile =
      WriteWorkFile(document.WorkDir, BodyFileName(document), body.JoinedWith("\r\n"), options);
  written.push_back(view.bodyFile);
  return written;
}

}  // namespace qlx::reader
