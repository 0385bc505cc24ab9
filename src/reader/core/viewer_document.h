#pragma once

// The rendered state of the open message, and what the reader page shows of it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "mime/line_list.h"
#include "mime/mime_part.h"

namespace qlx::reader {

/// One resource referenced by content id: the id without angle brackets (as the message
/// gives it), the file written for it into the working directory, and its part.
struct InlineEntry {
  std::string Name;
  std::string Value;
  mime::TMimePart* Part = nullptr;
};

/// One attachment: the file name the list shows (safe, or generated for a nameless part),
/// its part, and the name of the file it is written to inside the working directory (the
/// same name unless that would clash with the body file or another part's inline file).
struct AttachmentEntry {
  std::string FileName;
  mime::TMimePart* Part = nullptr;
  std::string WorkFileName;
};

/// Parts referenced here belong to the message the document was rendered from and live as
/// long as it does.
struct ViewerDocument {
  mime::LineList TextLines;
  mime::LineList HtmlLines;
  /// The HTML body as the message has it, its cid: links not yet pointed at the inline files
  /// (what a copy of the message in a mail store must refer to).
  mime::LineList HtmlSourceLines;
  std::vector<InlineEntry> InlineMap;
  std::vector<AttachmentEntry> Attachments;
  bool UnicodeBody = false;
  std::string WorkDir;
  std::string DecryptedPath;
};

/// The first entry whose name equals `name` ignoring ASCII letter case, or nullptr.
const InlineEntry* FindInline(const std::vector<InlineEntry>& map, std::string_view name);

/// One item of the attachment list: caption, the extension its icon is chosen by, and the
/// index of its entry in ViewerDocument::Attachments.
struct AttachmentItem {
  std::u16string caption;
  std::string extension;
  std::size_t index = 0;
};

inline constexpr int kTopPanelHeight = 97;
inline constexpr int kTopPanelHeightWithoutCc = 79;
inline constexpr int kAttachmentRowHeight = 23;

/// What the reader page shows for a rendered message.
struct MessageView {
  std::u16string subject;
  std::u16string from;
  std::u16string date;
  std::u16string to;
  std::u16string cc;
  /// The mailboxes of the To and Cc labels one by one, so none is read as two.
  std::vector<std::u16string> toList;
  std::vector<std::u16string> ccList;
  bool ccVisible = false;
  int topPanelHeight = kTopPanelHeightWithoutCc;
  std::vector<AttachmentItem> attachments;
  bool attachmentsVisible = false;
  /// Inner height of the attachment list: two items a row.
  int attachmentListHeight = 0;
  /// The body file the view navigates to; empty when none was written.
  std::string bodyFile;
};

}  // namespace qlx::reader
