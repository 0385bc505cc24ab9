#include "outlook/commands/fill_message.h"

#include <stdexcept>
#include <string_view>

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

namespace qlx::outlook {

namespace {

using reader::ViewerDocument;

void SetTimes(IViDuroMessage& message, mime::DateTime date) {
  message.PropByName(mapi::PR_CREATION_TIME)
      ->SetAsDateTime(date.IsSet() ? date : reader::LocalNow());
  message.PropByName(mapi::PR_CLIENT_SUBMIT_TIME)
      ->SetAsDateTime(date.IsSet() ? date : reader::LocalNow());
  message.PropByName(mapi::PR_MESSAGE_DELIVERY_TIME)->SetAsDateTime(reader::LocalNow());
}

// The body lines are UTF-8 (the text body always, the HTML body unless it declares a charset of
// its own), so they are widened from what they are in, not through the system code page.
void SetBody(IViDuroMessage& message, const ViewerDocument& document, bool preferPlainText) {
  const std::string html = document.HtmlLines.JoinedWith("\r\n");
  if (!preferPlainText && !html.empty()) {
    message.SetBody(platform::Utf8ToUtf16(mime::HtmlAsUtf8(html)), mfHTML);
  } else {
    message.SetBody(platform::Utf8ToUtf16(document.TextLines.JoinedWith("\r\n")), mfPlainText);
  }
}

void RemoveAttachments(IViDuroMessage& message) {
  const std::shared_ptr<TViDuroTableImpl> table = message.GetAttachmentTable();
  table->SetColumns({mapi::PR_ATTACH_NUM});
  table->First();
  while (!table->GetEOF()) {
    message.DeleteAttachment(table->FieldByTag(mapi::PR_ATTACH_NUM).AsInteger());
    table->Next();
  }
}

bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

// True when the render wrote a file of this name for something other than `part`: the body,
// or an inline resource of another part.
bool IsTakenByOtherPart(const ViewerDocument& document, const std::string& name,
                        const mime::TMimePart* part) {
  if (name == reader::BodyFileName(document)) {
    return true;
  }
  for (const reader::InlineEntry& entry : document.InlineMap) {
    if (entry.Value == name && entry.Part != part) {
      return true;
    }
  }
  return false;
}

// Writes the attachment's content into the working directory and returns the file's path.
std::string WriteAttachmentFile(const ViewerDocument& document,
                                const reader::AttachmentEntry& entry) {
  std::string name = entry.FileName;
  if (!IsPlainFileName(name)) {
    throw std::invalid_argument("\"" + name + "\" is not a file name.");
  }
  if (IsTakenByOtherPart(document, name, entry.Part)) {
    name = entry.WorkFileName;
  }
  if (!platform::PathExists(document.WorkDir)) {
    platform::CreateDirectory(document.WorkDir);
  }
  const std::string path = document.WorkDir + "/" + name;
  platform::ReplaceFile(path, reader::AttachmentContent(*entry.Part));
  return path;
}

}  // namespace

void FillMapiMessage(IViDuroMessage& message, const ShownMessage& shown, bool preferPlainText) {
  message.PropByName(mapi::PR_SUBJECT)->SetAsString(reader::Utf8ToWide(shown.header.Subject()));
  SetTimes(message, shown.header.Date());
  SetBody(message, shown.document, preferPlainText);
  RemoveAttachments(message);
  for (const reader::AttachmentEntry& entry : shown.document.Attachments) {
    if (entry.Part != nullptr) {
      message.AddAttachmentFromFile(WriteAttachmentFile(shown.document, entry));
    }
  }
}

}  // namespace qlx::outlook
