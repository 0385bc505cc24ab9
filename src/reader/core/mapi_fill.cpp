/*
 * Copies a rendered message into a MAPI message. The subject and times come from the MIME header
 * and the body from the document's joined lines. The message's existing attachments are deleted
 * first. Each item is then written as a file into the work directory and attached from that file.
 */
#include "reader/core/mapi_fill.h"

#include <stdexcept>

#include "mime/html_text.h"
#include "outlook/layer/prop_item.h"
#include "outlook/layer/table.h"
#include "outlook/mapi/prop_tags.h"
#include "platform/directory.h"
#include "platform/file_io.h"
#include "platform/utf.h"
#include "reader/core/conversions.h"
#include "reader/core/local_time.h"
#include "reader/core/part_collector.h"
#include "reader/core/render.h"

namespace qlx::reader {

namespace {

namespace mapi = outlook::mapi;

void SetTimes(outlook::IViDuroMessage& message, mime::DateTime date) {
  // The creation and submit times fall back to now when the header has no date. The delivery time
  // is always now, and each LocalNow call reads the clock again.
  message.PropByName(mapi::PR_CREATION_TIME)->SetAsDateTime(date.IsSet() ? date : LocalNow());
  message.PropByName(mapi::PR_CLIENT_SUBMIT_TIME)->SetAsDateTime(date.IsSet() ? date : LocalNow());
  message.PropByName(mapi::PR_MESSAGE_DELIVERY_TIME)->SetAsDateTime(LocalNow());
}

// The body lines are UTF-8 (the text body always, the HTML body unless it declares a charset of
// its own), so they are widened from what they are in, not through the system code page.
void SetBody(outlook::IViDuroMessage& message, const ViewerDocument& document,
             bool preferPlainText) {
  const std::string html = document.HtmlLines.JoinedWith("\r\n");
  // HTML is used unless plain text is asked for or the HTML is empty. The HTML passes through
  // HtmlAsUtf8 before widening, while the text lines go straight in.
  if (!preferPlainText && !html.empty()) {
    message.SetBody(platform::Utf8ToUtf16(mime::HtmlAsUtf8(html)), outlook::mfHTML);
  } else {
    message.SetBody(platform::Utf8ToUtf16(document.TextLines.JoinedWith("\r\n")),
                    outlook::mfPlainText);
  }
}

void RemoveAttachments(outlook::IViDuroMessage& message) {
  const std::shared_ptr<outlook::TViDuroTableImpl> table = message.GetAttachmentTable();
  // Only the attachment number is needed to delete each row.
  table->SetColumns({mapi::PR_ATTACH_NUM});
  table->First();
  while (!table->GetEOF()) {
    message.DeleteAttachment(table->FieldByTag(mapi::PR_ATTACH_NUM).AsInteger());
    table->Next();
  }
}

bool IsPlainFileName(const std::string& name) {
  // The two-character string_view makes NUL one of the searched characters; a bare "/\0" literal
  // would stop at the NUL and search for "/" only.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

// True when the render wrote a file of this name for something other than `part`: the body,
// or an inline resource of another part.
bool IsTakenByOtherPart(const ViewerDocument& document, const std::string& name,
                        const mime::TMimePart* part) {
  if (name == BodyFileName(document)) {
    return true;
  }
  for (const InlineEntry& entry : document.InlineMap) {
    // Entries of the same part do not count, so an attachment may reuse the file its own inline
    // entry uses.
    if (entry.Value == name && entry.Part != part) {
      return true;
    }
  }
  return false;
}

// Writes the item's content into the working directory and returns the file's path.
std::string WriteAttachmentFile(const ViewerDocument& document, const MapiAttachmentItem& item) {
  const AttachmentEntry* entry = nullptr;
  for (const AttachmentEntry& candidate : document.Attachments) {
    if (candidate.Part == item.part) {
      entry = &candidate;
      break;
    }
  }
  if (entry == nullptr) {
    throw std::invalid_argument("The attachment does not belong to the displayed message.");
  }
  std::string name = WideToSystem(item.caption);
  if (!IsPlainFileName(name)) {
    throw std::invalid_argument("\"" + name + "\" is not a file name.");
  }
  // For example, a caption of "mail.htm" on an HTML message, or one equal to another part's inline
  // file, falls back to the entry's WorkFileName.
  if (IsTakenByOtherPart(document, name, entry->Part)) {
    name = entry->WorkFileName;
  }
  if (!platform::PathExists(document.WorkDir)) {
    platform::CreateDirectory(document.WorkDir);
  }
  const std::string path = document.WorkDir + "/" + name;
  platform::ReplaceFile(path, AttachmentContent(*entry->Part));
  return path;
}

}  // namespace

void FillMapiMessage(outlook::IViDuroMessage* message, const mime::TMimeMessage* mimeMessage,
                     const ViewerDocument& document, const std::vector<MapiAttachmentItem>& items,
                     bool preferPlainText) {
  if (message == nullptr || mimeMessage == nullptr) {
    return;
  }
  const mime::TMessageHeader& header = mimeMessage->Header();
  message->PropByName(mapi::PR_SUBJECT)->SetAsString(Utf8ToWide(header.Subject()));
  SetTimes(*message, header.Date());
  SetBody(*message, document, preferPlainText);
  RemoveAttachments(*message);
  for (const MapiAttachmentItem& item : items) {
    // Items without a part are skipped. Files are written and attached one at a time, so an error
    // stops the loop with the earlier attachments already added.
    if (item.part != nullptr) {
      message->AddAttachmentFromFile(WriteAttachmentFile(document, item));
    }
  }
}

}  // namespace qlx::reader
