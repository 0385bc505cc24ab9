#pragma once

// Copies the displayed message into a MAPI message: subject, time stamps, body and attachments.

#include <string>
#include <vector>

#include "mime/message.h"
#include "mime/mime_part.h"
#include "outlook/layer/message.h"
#include "reader/core/viewer_document.h"

namespace qlx::reader {

/// One item of the attachment list: its caption (a file name) and its part, which is null for
/// an item that carries none.
struct MapiAttachmentItem {
  std::u16string caption;
  const mime::TMimePart* part = nullptr;
};

/// Sets the subject, the creation, submit and delivery times and the body (HTML unless
/// `preferPlainText` or the message has none), removes the message's attachments and attaches
/// every item that has a part, in list order: its content is decoded afresh and written into
/// the document's WorkDir under the caption, replacing a file of that name. When the caption
/// names a file the view uses for another part (the body file or an inline resource), the
/// attachment's own work file name is used instead. Does nothing when `message` or
/// `mimeMessage` is null. MAPI failures and file errors are raised as they come; what was
/// written before stays in the unsaved message. A caption that is not one plain file name, or
/// a part that is none of the document's attachments, raises std::invalid_argument.
void FillMapiMessage(outlook::IViDuroMessage* message, const mime::TMimeMessage* mimeMessage,
                     const ViewerDocument& document, const std::vector<MapiAttachmentItem>& items,
                     bool preferPlainText);

}  // namespace qlx::reader
