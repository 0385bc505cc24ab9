#include "outlook/commands/fill_message.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "mime/html_text.h"
#include "mime/text_utils.h"
#include "outlook/layer/attachment.h"
#include "outlook/layer/prop_item.h"
#include "outlook/layer/table.h"
#include "outlook/mapi/flags.h"
#include "outlook/mapi/prop_tags.h"
#include "platform/ascii.h"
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
// its own), so they are widened from what they are in, not through the system code page. The
// HTML is the message's own, whose cid: links name the inline parts saved with it; the view's
// copy points at files of the working directory, which no mail program has.
void SetBody(IViDuroMessage& message, const ViewerDocument& document, bool preferPlainText) {
  const mime::LineList& htmlLines =
      document.HtmlSourceLines.empty() ? document.HtmlLines : document.HtmlSourceLines;
  const std::string html = htmlLines.JoinedWith("\r\n");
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

// A text part's bytes as the message has them: converted for the view, they would be in the
// system's charset while the saved part declares the original's.
std::string SavedContent(mime::TMimePart& part) {
  if (part.Kind() == mime::PartKind::Text) {
    return part.TransferDecoded();
  }
  return reader::AttachmentContent(part);
}

// Writes `part`'s content into the working directory under `name` and returns the file's path.
std::string WritePartFile(const ViewerDocument& document, const std::string& name,
                          mime::TMimePart& part) {
  if (!IsPlainFileName(name)) {
    throw std::invalid_argument("\"" + name + "\" is not a file name.");
  }
  if (!platform::PathExists(document.WorkDir)) {
    platform::CreateDirectory(document.WorkDir);
  }
  const std::string path = document.WorkDir + "/" + name;
  platform::ReplaceFile(path, SavedContent(part));
  return path;
}

// Writes the attachment's content into the working directory and returns the file's path.
std::string WriteAttachmentFile(const ViewerDocument& document,
                                const reader::AttachmentEntry& entry) {
  std::string name = entry.FileName;
  if (IsPlainFileName(name) && IsTakenByOtherPart(document, name, entry.Part)) {
    name = entry.WorkFileName;
  }
  return WritePartFile(document, name, *entry.Part);
}

// The charset parameter the part's own Content-Type gives; empty when it gives none (the part
// then only has the message's default, which is no statement about its bytes).
std::string DeclaredCharset(const mime::TMimePart& part) {
  const mime::LineList& lines = part.HeaderLines();
  for (std::size_t index = 0; index < lines.size();) {
    const std::string line = mime::UnfoldHeaderLine(lines, index);
    if (line.empty()) {
      break;
    }
    if (platform::ToLowerAscii(line.substr(0, 13)) == "content-type:") {
      return part.HeaderParameter(line, "charset");
    }
  }
  return {};
}

// The part's media type with the charset its text is in, so that the saved part says what
// its bytes are.
std::string MediaTag(const mime::TMimePart& part) {
  if (part.PrimaryType().empty() || part.SubType().empty()) {
    return {};
  }
  std::string tag = platform::ToLowerAscii(part.PrimaryType() + "/" + part.SubType());
  if (part.Kind() == mime::PartKind::Text) {
    if (const std::string charset = DeclaredCharset(part); !charset.empty()) {
      tag += "; charset=" + charset;
    }
  }
  return tag;
}

const reader::InlineEntry* InlineEntryOf(const ViewerDocument& document,
                                         const mime::TMimePart* part) {
  for (const reader::InlineEntry& entry : document.InlineMap) {
    if (entry.Part == part) {
      return &entry;
    }
  }
  return nullptr;
}

// Adds the file as an attachment with the part's media type; an inline resource also gets
// its content id and is marked as shown by the HTML, so the store keeps it beside the body.
void AddPartAttachment(IViDuroMessage& message, const std::string& path,
                       const mime::TMimePart& part, const reader::InlineEntry* shown) {
  const std::shared_ptr<TViDuroAttachment> attachment = message.AddAttachmentFromFile(path);
  const std::string tag = MediaTag(part);
  if (tag.empty() && shown == nullptr) {
    return;
  }
  if (!tag.empty()) {
    attachment->PropByName(mapi::PR_ATTACH_MIME_TAG)->SetAsString(platform::Utf8ToUtf16(tag));
  }
  if (shown != nullptr) {
    attachment->PropByName(mapi::PR_ATTACH_CONTENT_ID)
        ->SetAsString(platform::Utf8ToUtf16(shown->Name));
    attachment->PropByName(mapi::PR_ATTACHMENT_HIDDEN)->SetValue(true);
    attachment->PropByName(mapi::PR_ATTACH_FLAGS)
        ->SetAsInteger(static_cast<std::int32_t>(mapi::ATT_MHTML_REF));
  }
  attachment->SaveProps(mapi::KEEP_OPEN_READWRITE);
}

// The value of an unfolded header line "Name: value" of the header's other lines.
std::string ExtraHeader(const mime::TMessageHeader& header, std::string_view name) {
  const std::string prefix = platform::ToLowerAscii(std::string(name)) + ":";
  for (const std::string& line : header.ExtraHeaders()) {
    if (platform::ToLowerAscii(line.substr(0, prefix.size())) == prefix) {
      return line.substr(prefix.size());
    }
  }
  return {};
}

}  // namespace

void SetThreadIds(IViDuroMessage& message, const mime::TMessageHeader& header) {
  // The header keeps the message id without its angle brackets.
  const std::string& messageId = header.MessageId();
  const std::pair<mapi::PropTag, std::string> ids[] = {
      {mapi::PR_INTERNET_MESSAGE_ID, messageId.empty() ? messageId : "<" + messageId + ">"},
      {mapi::PR_IN_REPLY_TO_ID, ExtraHeader(header, "In-Reply-To")},
      {mapi::PR_INTERNET_REFERENCES, ExtraHeader(header, "References")},
  };
  for (const auto& [tag, value] : ids) {
    if (value.find('<') != std::string::npos) {
      message.PropByName(tag)->SetAsString(reader::Utf8ToWide(value));
    }
  }
}

void FillMapiMessage(IViDuroMessage& message, const ShownMessage& shown, bool preferPlainText) {
  message.PropByName(mapi::PR_SUBJECT)->SetAsString(reader::Utf8ToWide(shown.header.Subject()));
  SetTimes(message, shown.header.Date());
  SetBody(message, shown.document, preferPlainText);
  RemoveAttachments(message);
  const ViewerDocument& document = shown.document;
  for (const reader::AttachmentEntry& entry : document.Attachments) {
    if (entry.Part != nullptr) {
      AddPartAttachment(message, WriteAttachmentFile(document, entry), *entry.Part,
                        InlineEntryOf(document, entry.Part));
    }
  }
  // Inline resources the list does not show (they have no file name) go with the body too.
  for (const reader::InlineEntry& entry : document.InlineMap) {
    const bool listed = std::any_of(
        document.Attachments.begin(), document.Attachments.end(),
        [&entry](const reader::AttachmentEntry& item) { return item.Part == entry.Part; });
    if (entry.Part != nullptr && !listed) {
      AddPartAttachment(message, WritePartFile(document, entry.Value, *entry.Part), *entry.Part,
                        &entry);
    }
  }
}

}  // namespace qlx::outlook
