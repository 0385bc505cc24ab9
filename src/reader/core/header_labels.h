#pragma once

// The five header labels of the reader page.

#include <string>
#include <vector>

#include "mime/mail_date_time.h"
#include "mime/message_header.h"
#include "reader/core/viewer_document.h"

namespace qlx::reader {

/// The date in the user's short date format, a space and the long time; the date alone at
/// midnight. No date (0) shows the zero day, 30 December 1899.
std::u16string DateLabel(mime::DateTime date);

/// Every mailbox as "name <address>" (or the address alone), joined with ", ".
std::u16string MailboxListLabel(const std::vector<std::string>& mailboxes);

/// Subject, From, Date, To and Cc of the view, the Cc row's visibility and the top panel's
/// height (97 with the Cc row, 79 without).
void FillHeaderLabels(const mime::TMessageHeader& header, MessageView& view);

}  // namespace qlx::reader
