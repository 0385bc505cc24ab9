/*
 * Converts between a message's MAPI properties and MessageContent, the UTF-8 form the MIME writer
 * and reader use. ContentFromProps reads a property bag, its recipient rows and attachment bags,
 * choosing among alternatives for sender, body and file name. PropsFromContent builds the bags
 * back from parsed content, writing Unicode strings under code page 65001 and numbering
 * attachments in list order. Both go through the store's NameMap for named string properties, and
 * times convert between FILETIME ticks and Unix seconds.
 */
#include "providers/maildir/message_props.h"

#include <algorithm>
#include <system_error>

#include "mime/html_text.h"
#include "outlook/mapi/flags.h"
#include "platform/utf.h"
#include "providers/maildir/mime_fields.h"
#include "providers/maildir/one_off.h"
#include "providers/maildir/rtf_body.h"

namespace qlx::providers::maildir {

namespace {

// FILETIME counts 100-nanosecond ticks, ten million per second, from 1601.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kEpochDifference = 11'644'473'600;  // 1601 to 1970 in seconds

// Pure ASCII returns false, so such HTML still goes through the charset checks.
bool IsUtf8WithNonAscii(const std::string& bytes) {
  const bool nonAscii = std::any_of(bytes.begin(), bytes.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  return nonAscii && IsValidUtf8(bytes);
}

std::optional<Mailbox> MailboxOf(const PropBag& bag, mapi::PropTag name, mapi::PropTag address,
                                 mime::CharsetId charset) {
  auto nameText = bag.Utf8(name, charset);
  auto addressText = bag.Utf8(address, charset);
  // A mailbox needs a name or an address; when only one is set, the other is empty.
  if ((!nameText || nameText->empty()) && (!addressText || addressText->empty())) {
    return std::nullopt;
  }
  return Mailbox{nameText.value_or(""), addressText.value_or("")};
}

std::u16string Wide(const std::string& text) {
  return platform::Utf8ToUtf16(text);
}

}  // namespace

std::int64_t UnixSeconds(mapi::FileTime time) {
  // Integer division drops sub-second ticks; 116444736000000000 ticks give 0, the Unix epoch.
  return static_cast<std::int64_t>(time.ticks / kTicksPerSecond) - kEpochDifference;
}

mapi::FileTime FileTimeOf(std::int64_t unixSeconds) {
  // Times before 1601 are clamped to tick 0 instead of going negative.
  const std::int64_t seconds = std::max<std::int64_t>(unixSeconds + kEpochDifference, 0);
  return mapi::FileTime{static_cast<std::uint64_t>(seconds) * kTicksPerSecond};
}

std::string HtmlBytesAsUtf8(const std::string& bytes, mime::CharsetId messageCharset) {
  // The order is bytes already UTF-8, then a charset the HTML declares, then the message's
  // charset.
  if (IsUtf8WithNonAscii(bytes)) {
    return bytes;
  }
  if (const auto declared = mime::HtmlDeclaredCharset(bytes)) {
    return mime::ConvertText(bytes, mime::CharsetFromName(*declared), mime::kCharsetUtf8);
  }
  return mime::ConvertText(bytes, messageCharset, mime::kCharsetUtf8);
}

MessageContent ContentFromProps(const PropBag& message, const mapi::AdrList& recipients,
                                const std::vector<PropBag>& attachments, NameMap& names) {
  const mime::CharsetId charset = MessageCharset(message);
  MessageContent content;
  content.messageClass = message.Utf8(mapi::PR_MESSAGE_CLASS, charset).value_or("IPM.Note");
  content.subject = message.Utf8(mapi::PR_SUBJECT, charset).value_or("");
  content.from = MailboxOf(message, mapi::PR_SENT_REPRESENTING_NAME,
                           mapi::PR_SENT_REPRESENTING_EMAIL_ADDRESS, charset);
  content.sender = MailboxOf(message, mapi::PR_SENDER_NAME, mapi::PR_SENDER_EMAIL_ADDRESS, charset);
  // With no representing mailbox the sender becomes `from` and `sender` is emptied.
  if (!content.from) {
    content.from = std::exchange(content.sender, std::nullopt);
  }
  if (const mapi::PropValue* time = message.Find(mapi::PR_CLIENT_SUBMIT_TIME)) {
    if (const auto* fileTime = std::get_if<mapi::FileTime>(&time->data)) {
      content.date = UnixSeconds(*fileTime);
    }
  }
  for (const mapi::PropRow& row : recipients) {
    const mapi::PropValue* type = mapi::FindProp(row, mapi::PR_RECIPIENT_TYPE);
    const auto* typeNumber = type != nullptr ? std::get_if<std::int32_t>(&type->data) : nullptr;
    PropBag bag;
    // Copying the row into a bag lets MailboxOf read it like any other property bag.
    for (const mapi::PropValue& value : row) {
      bag.Set(value);
    }
    if (auto mailbox = MailboxOf(bag, mapi::PR_DISPLAY_NAME, mapi::PR_EMAIL_ADDRESS, charset)) {
      // A row without a type counts as To; types other than To and Cc are left out.
      const int kind = typeNumber != nullptr ? *typeNumber : static_cast<int>(mapi::MAPI_TO);
      if (kind == static_cast<int>(mapi::MAPI_TO) || kind == static_cast<int>(mapi::MAPI_CC)) {
        content.recipients.push_back({kind, std::move(*mailbox)});
      }
    }
  }

  content.textBody = message.Utf8(mapi::PR_BODY_W, charset);
  if (const mapi::PropValue* html = message.Find(mapi::PR_HTML)) {
    if (std::holds_alternative<std::u16string>(html->data)) {
      content.htmlBody = message.Utf8(mapi::PR_HTML, charset);
    } else if (const auto bytes = message.Bytes(mapi::PR_HTML)) {
      content.htmlBody = HtmlBytesAsUtf8(*bytes, charset);
    }
  }
  // Compressed RTF is used only when neither a plain nor an HTML body is set.
  if (!content.textBody && !content.htmlBody) {
    if (const auto rtf = message.Bytes(mapi::PR_RTF_COMPRESSED)) {
      RtfBody body = BodyFromCompressedRtf(*rtf);
      content.htmlBody = std::move(body.html);
      content.textBody = std::move(body.text);
    }
  }
  // A message with HTML only gets its plain text derived from the HTML.
  if (content.htmlBody && !content.textBody) {
    content.textBody = mime::HtmlToText(*content.htmlBody);
  }

  content.messageId = message.Utf8(mapi::PR_INTERNET_MESSAGE_ID, charset).value_or("");
  content.inReplyTo = message.Utf8(mapi::PR_IN_REPLY_TO_ID, charset).value_or("");
  content.references = message.Utf8(mapi::PR_INTERNET_REFERENCES, charset).value_or("");

  for (const PropBag& attachment : attachments) {
    AttachmentContent part;
    // The first non-empty of long file name, short file name and display name wins.
    for (mapi::PropTag tag :
         {mapi::PR_ATTACH_LONG_FILENAME, mapi::PR_ATTACH_FILENAME, mapi::PR_DISPLAY_NAME}) {
      if (auto name = attachment.Utf8(tag, charset); name && !name->empty()) {
        part.fileName = std::move(*name);
        break;
      }
    }
    part.mimeType = attachment.Utf8(mapi::PR_ATTACH_MIME_TAG, charset).value_or("");
    part.data = attachment.Bytes(mapi::PR_ATTACH_DATA_BIN).value_or("");
    part.contentId = attachment.Utf8(mapi::PR_ATTACH_CONTENT_ID, charset).value_or("");
    const auto flags =
        static_cast<std::uint32_t>(attachment.Long(mapi::PR_ATTACH_FLAGS).value_or(0));
    // Inline needs a content id plus the hidden flag or the MHTML reference flag; PropsFromContent
    // sets both for inline parts, so they read back as inline.
    part.inlinePart = !part.contentId.empty() && (attachment.Bool(mapi::PR_ATTACHMENT_HIDDEN) ||
                                                  (flags & mapi::ATT_MHTML_REF) != 0);
    content.attachments.push_back(std::move(part));
  }

  for (const mapi::PropValue& value : message.All()) {
    const std::uint16_t type = mapi::PropType(value.tag);
    // Only named ids (at or above kFirstNamedId) with string types are carried, and only those the
    // name map knows.
    if (mapi::PropId(value.tag) < kFirstNamedId ||
        (type != mapi::PT_UNICODE && type != mapi::PT_STRING8)) {
      continue;
    }
    if (const auto name = names.Name(mapi::PropId(value.tag))) {
      content.named.push_back({name->first, name->second, *message.Utf8(value.tag, charset)});
    }
  }
  return content;
}

MessageProps PropsFromContent(const MessageContent& content, NameMap& names) {
  MessageProps result;
  PropBag& props = result.props;
  // Everything read back is UTF-8; 8-bit strings handed out follow the same code page.
  props.Set({mapi::PR_INTERNET_CPID, std::int32_t{65001}});
  props.Set(
      {mapi::ChangePropType(mapi::PR_MESSAGE_CLASS, mapi::PT_UNICODE), Wide(content.messageClass)});
  props.Set({mapi::ChangePropType(mapi::PR_SUBJECT, mapi::PT_UNICODE), Wide(content.subject)});
  // Without a separate sender, `from` fills the sender properties too.
  const std::optional<Mailbox>& sender = content.sender ? content.sender : content.from;
  if (content.from) {
    props.Set({mapi::ChangePropType(mapi::PR_SENT_REPRESENTING_NAME, mapi::PT_UNICODE),
               Wide(content.from->name)});
    props.Set({mapi::ChangePropType(mapi::PR_SENT_REPRESENTING_EMAIL_ADDRESS, mapi::PT_UNICODE),
               Wide(content.from->address)});
  }
  if (sender) {
    props.Set({mapi::ChangePropType(mapi::PR_SENDER_NAME, mapi::PT_UNICODE), Wide(sender->name)});
    props.Set({mapi::ChangePropType(mapi::PR_SENDER_EMAIL_ADDRESS, mapi::PT_UNICODE),
               Wide(sender->address)});
  }
  if (content.date) {
    props.Set({mapi::PR_CLIENT_SUBMIT_TIME, FileTimeOf(*content.date)});
  }
  if (content.textBody) {
    props.Set({mapi::PR_BODY_W, Wide(*content.textBody)});
  }
  if (content.htmlBody) {
    // HTML is stored as binary UTF-8; HtmlBytesAsUtf8 returns such bytes unchanged when they carry
    // non-ASCII text.
    props.Set({mapi::PR_HTML, mapi::Binary(content.htmlBody->begin(), content.htmlBody->end())});
  }
  props.Set({mapi::PR_HASATTACH, !content.attachments.empty()});
  for (const auto& [tag, text] : {std::pair{mapi::PR_INTERNET_MESSAGE_ID, &content.messageId},
                                  std::pair{mapi::PR_IN_REPLY_TO_ID, &content.inReplyTo},
                                  std::pair{mapi::PR_INTERNET_REFERENCES, &content.references}}) {
    // Empty threading texts are not stored; ContentFromProps reads them back as empty through
    // value_or.
    if (!text->empty()) {
      props.Set({mapi::ChangePropType(tag, mapi::PT_UNICODE), Wide(*text)});
    }
  }
  for (const NamedValue& named : content.named) {
    try {
      // Only names this store created: a delivered message must not grow the store's list.
      if (const auto id = names.Id(named.propertySet, named.name, false)) {
        props.Set({mapi::MakePropTag(mapi::PT_UNICODE, *id), Wide(named.value)});
      }
    } catch (const std::system_error&) {
      // A store whose name list cannot be written still reads; the value has no id to go by.
    }
  }

  for (const RecipientContent& recipient : content.recipients) {
    // A recipient without a name shows its address as display name; the entry id is a one-off
    // built from the same name, SMTP and address.
    const std::u16string name =
        Wide(recipient.mailbox.name.empty() ? recipient.mailbox.address : recipient.mailbox.name);
    const std::u16string address = Wide(recipient.mailbox.address);
    result.recipients.push_back({
        {mapi::PR_RECIPIENT_TYPE, std::int32_t{recipient.type}},
        {mapi::ChangePropType(mapi::PR_DISPLAY_NAME, mapi::PT_UNICODE), name},
        {mapi::ChangePropType(mapi::PR_ADDRTYPE, mapi::PT_UNICODE), std::u16string(u"SMTP")},
        {mapi::ChangePropType(mapi::PR_EMAIL_ADDRESS, mapi::PT_UNICODE), address},
        {mapi::PR_ENTRYID, OneOffEntryId(name, u"SMTP", address)},
    });
  }

  // Numbers run 0, 1, 2 in list order, matching the keys MaildirMessage's constructor gives these
  // bags.
  std::int32_t number = 0;
  for (const AttachmentContent& attachment : content.attachments) {
    PropBag bag;
    bag.Set({mapi::PR_ATTACH_NUM, number++});
    bag.Set({mapi::PR_ATTACH_METHOD, std::int32_t{1}});
    bag.Set({mapi::ChangePropType(mapi::PR_ATTACH_LONG_FILENAME, mapi::PT_UNICODE),
             Wide(attachment.fileName)});
    bag.Set(
        {mapi::ChangePropType(mapi::PR_DISPLAY_NAME, mapi::PT_UNICODE), Wide(attachment.fileName)});
    bag.Set({mapi::ChangePropType(mapi::PR_ATTACH_MIME_TAG, mapi::PT_UNICODE),
             Wide(attachment.mimeType)});
    bag.Set(
        {mapi::PR_ATTACH_DATA_BIN, mapi::Binary(attachment.data.begin(), attachment.data.end())});
    // The content id is stored only when present; ContentFromProps needs it for a part to count as
    // inline.
    if (!attachment.contentId.empty()) {
      bag.Set({mapi::ChangePropType(mapi::PR_ATTACH_CONTENT_ID, mapi::PT_UNICODE),
               Wide(attachment.contentId)});
    }
    if (attachment.inlinePart) {
      bag.Set({mapi::PR_ATTACHMENT_HIDDEN, true});
      bag.Set({mapi::PR_ATTACH_FLAGS, static_cast<std::int32_t>(mapi::ATT_MHTML_REF)});
    }
    result.attachments.push_back(std::move(bag));
  }
  return result;
}

}  // namespace qlx::providers::maildir
