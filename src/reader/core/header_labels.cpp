/*
 * Builds the reader's header labels from a decoded message header. Every mailbox goes through
 * FormatMailbox and UTF-8 decoding into the UTF-16 fields of a MessageView.
 */
#include "reader/core/header_labels.h"

#include "platform/date_format.h"
#include "reader/core/conversions.h"

namespace qlx::reader {

std::u16string DateLabel(mime::DateTime date) {
  const mime::DateTime::Fields fields = date.ToFields();
  std::string text = platform::FormatShortDate(fields.year, fields.month, fields.day);
  // Only an exact midnight, milliseconds included, leaves the time out.
  if (fields.hour != 0 || fields.minute != 0 || fields.second != 0 || fields.millisecond != 0)
    text += " " + platform::FormatLongTime(fields.hour, fields.minute, fields.second);
  return SystemToWide(text);
}

std::u16string MailboxListLabel(const std::vector<std::string>& mailboxes) {
  std::u16string label;
  for (const auto& mailbox : mailboxes) {
    if (!label.empty())
      label += u", ";
    label += Utf8ToWide(FormatMailbox(mailbox));
  }
  return label;
}

void FillHeaderLabels(const mime::TMessageHeader& header, MessageView& view) {
  view.subject = Utf8ToWide(header.Subject());
  view.from = Utf8ToWide(FormatMailbox(header.From()));
  view.date = DateLabel(header.Date());
  view.to = MailboxListLabel(header.To());
  view.ccVisible = !header.Cc().empty();
  // The Cc row's visibility decides both the panel height and whether cc is filled; with no Cc the
  // label is empty.
  view.topPanelHeight = view.ccVisible ? kTopPanelHeight : kTopPanelHeightWithoutCc;
  view.cc = view.ccVisible ? MailboxListLabel(header.Cc()) : std::u16string();
  // The lists are cleared first so that a reused view does not keep the previous message's
  // mailboxes. Unlike the joined labels, they hold one entry per mailbox.
  view.toList.clear();
  for (const auto& mailbox : header.To())
    view.toList.push_back(Utf8ToWide(FormatMailbox(mailbox)));
  view.ccList.clear();
  for (const auto& mailbox : header.Cc())
    view.ccList.push_back(Utf8ToWide(FormatMailbox(mailbox)));
}

}  // namespace qlx::reader
