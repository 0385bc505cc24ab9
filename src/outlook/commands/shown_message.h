#pragma once

// The message the reader shows, as the Outlook commands take it: its header and the document it
// was rendered into.

#include "mime/message_header.h"
#include "reader/core/viewer_document.h"

namespace qlx::outlook {

/// Both belong to the open message and must outlive the command that is given them.
struct ShownMessage {
  const mime::TMessageHeader& header;
  const reader::ViewerDocument& document;
};

}  // namespace qlx::outlook
