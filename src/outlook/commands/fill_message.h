#pragma once

// Copies the shown message into a MAPI message: subject, time stamps, body and attachments.

#include "outlook/commands/shown_message.h"
#include "outlook/layer/message.h"

namespace qlx::outlook {

/// Sets the subject, the creation, submit and delivery times and the body (HTML unless
/// `preferPlainText` or the message has none), removes the message's attachments and attaches
/// every attachment of the document that has a part, in list order: its content is decoded
/// afresh and written into the document's WorkDir under its file name, replacing a file of that
/// name. When the name is a file the view uses for another part (the body file or an inline
/// resource), the attachment's own work file name is used instead. MAPI failures and file
/// errors are raised as they come; what was written before stays in the unsaved message. A
/// file name that is not one plain name raises std::invalid_argument.
void FillMapiMessage(IViDuroMessage& message, const ShownMessage& shown, bool preferPlainText);

/// The original's Message-ID, In-Reply-To and References, so that a saved copy stays in its
/// conversation. Only for a copy of the message: a forward is a new message with ids of its own.
void SetThreadIds(IViDuroMessage& message, const mime::TMessageHeader& header);

}  // namespace qlx::outlook
