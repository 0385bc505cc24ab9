#pragma once

// The walk over a message's parts that sorts them into body, inline resources and
// attachments.

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "mime/line_list.h"
#include "mime/mime_part.h"
#include "reader/core/viewer_document.h"

namespace qlx::reader {

/// Binary, or with a content id, or with a file name, or with the disposition "attachment".
bool IsAttachmentPart(const mime::TMimePart& part);

/// Decoded content as lines: ends at CR LF, a lone CR or a lone LF; the text ends at its
/// first NUL byte.
mime::LineList SplitContentLines(std::string_view content);

/// The content an attachment part stands for. Leaves are decoded afresh (DecodePart); an
/// embedded message or a multipart, whose lines the part tree hands to its sub-parts, gives
/// its own text after its header, so that an attached message is not empty.
std::string AttachmentContent(mime::TMimePart& part);

/// The walk handler of a render. Fills the document's body lines, inline map and attachment
/// list, and chooses every file name the render and the attachment commands will write: one
/// safe name each, never "mail.htm" or "mail.txt", and never one that another part's inline
/// file already has. Attachments with one name keep sharing one file.
class PartCollector {
 public:
  explicit PartCollector(ViewerDocument& document);

  void CollectPart(mime::TMimePart& part, int depth);

 private:
  void AddInline(mime::TMimePart& part);
  void AddAttachment(mime::TMimePart& part);
  void TakeBody(mime::TMimePart& part);
  std::string GeneratedName(const mime::TMimePart& part);
  std::string ClaimName(const std::string& wanted);

  ViewerDocument& m_document;
  std::set<std::string> m_usedNames;
  std::map<std::string, std::string> m_attachmentFiles;  // list name -> file name
  int m_generated = 0;
  int m_attachmentDepth = -1;  // depth of the attachment part being walked below, or -1
};

}  // namespace qlx::reader
