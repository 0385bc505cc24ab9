/*
 * Parses a message file with GMime into a MessageContent: subject, addresses, date, thread ids,
 * this program's own headers, body texts and attachments. ReadMime builds the parser, fills the
 * header fields, then hands the MIME tree to ReadPart, which recurses through multiparts and sorts
 * each leaf into a body or an attachment. The first text/plain and the first text/html leaf not
 * marked as attachments become the bodies; every other GMimePart leaf, and each enclosed message
 * as a whole, becomes an attachment in tree order. Recursion through parts and address groups
 * stops beyond kMaxDepth, and unparsable input yields an empty or partial content rather than an
 * error.
 */
#include "providers/maildir/mime_reader.h"

#include <gmime/gmime.h>

#include <cstring>

#include "platform/ascii.h"
#include "providers/maildir/gmime_library.h"
#include "providers/maildir/gmime_ptr.h"
#include "providers/maildir/mime_fields.h"
#include "providers/maildir/mime_writer.h"

namespace qlx::providers::maildir {

namespace {

// Deeper nesting is not mail anyone writes; it only makes the walk expensive.
constexpr int kMaxDepth = 32;

// GMime getters give null for absent fields; null becomes an empty string.
std::string Text(const char* text) {
  return text == nullptr ? std::string() : std::string(text);
}

// Groups are flattened into their member mailboxes, in order; depth bounds the recursion through
// nested groups.
void AddMailboxes(InternetAddressList* list, std::vector<Mailbox>& out, int depth = 0) {
  if (list == nullptr || depth > kMaxDepth) {
    return;
  }
  const int count = internet_address_list_length(list);
  for (int i = 0; i < count; ++i) {
    InternetAddress* address = internet_address_list_get_address(list, i);
    if (INTERNET_ADDRESS_IS_MAILBOX(address)) {
      out.push_back({Text(internet_address_get_name(address)),
                     Text(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)))});
    } else if (INTERNET_ADDRESS_IS_GROUP(address)) {
      AddMailboxes(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address)), out,
                   depth + 1);
    }
  }
}

// From and Sender keep only their first mailbox, looked for through groups as well.
std::optional<Mailbox> FirstMailbox(InternetAddressList* list) {
  std::vector<Mailbox> boxes;
  AddMailboxes(list, boxes);
  if (boxes.empty()) {
    return std::nullopt;
  }
  return boxes.front();
}

// Writing through the data wrapper undoes the transfer encoding, so the result is the part's raw
// bytes; a part without content gives an empty string.
std::string DecodedContent(GMimePart* part) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (content == nullptr) {
    return {};
  }
  GObjectPtr<GMimeStream> out(g_mime_stream_mem_new());
  g_mime_data_wrapper_write_to_stream(content, out.get());
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
  return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

// The media type with its charset, the one parameter that changes what the bytes say.
std::string MediaTypeText(GMimeContentType* type) {
  if (type == nullptr) {
    return {};
  }
  GString8 mimeType(g_mime_content_type_get_mime_type(type));
  std::string text = mimeType ? std::string(mimeType.get()) : std::string();
  const char* charset = g_mime_content_type_get_parameter(type, "charset");
  // Example: text/plain with charset iso-8859-1 gives "text/plain; charset=iso-8859-1"; other
  // parameters are not carried, and an empty charset is left off.
  if (!text.empty() && charset != nullptr && *charset != '\0') {
    text += "; charset=" + std::string(charset);
  }
  return text;
}

// `resource`: a part of a multipart/related after its first (the document that shows it).
void ReadPart(GMimeObject* object, MessageContent& message, int depth, bool resource = false) {
  if (object == nullptr || depth > kMaxDepth) {
    return;
  }
  if (GMIME_IS_MULTIPART(object)) {
    GMimeMultipart* multipart = GMIME_MULTIPART(object);
    const bool related =
        g_mime_content_type_is_type(g_mime_object_get_content_type(object), "multipart", "related");
    const int count = g_mime_multipart_get_count(multipart);
    for (int i = 0; i < count; ++i) {
      // The resource flag is recomputed at every multipart, so a leaf inside a non-related
      // multipart nested in a related one is not a resource.
      ReadPart(g_mime_multipart_get_part(multipart, i), message, depth + 1, related && i > 0);
    }
    return;
  }
  GMimeContentType* type = g_mime_object_get_content_type(object);
  if (GMIME_IS_MESSAGE_PART(object)) {
    // An enclosed message stays one attachment, as it was sent.
    GObjectPtr<GMimeStream> out(g_mime_stream_mem_new());
    // When the enclosed message cannot be had, the attachment is still added, with empty data.
    if (GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object))) {
      g_mime_object_write_to_stream(GMIME_OBJECT(inner), nullptr, out.get());
    }
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    message.attachments.push_back(
        {"message.eml", "message/rfc822",
         std::string(reinterpret_cast<const char*>(bytes->data), bytes->len)});
    return;
  }
  if (!GMIME_IS_PART(object)) {
    return;
  }
  GMimePart* part = GMIME_PART(object);
  const std::string fileName = Text(g_mime_part_get_filename(part));
  // An id that fails CleanContentId is stored as empty, which also keeps the part from counting as
  // shown inline below.
  const std::string contentId =
      CleanContentId(Text(g_mime_object_get_content_id(object))).value_or(std::string());
  // Resources of a related multipart are always attachments, even without a file name, so an image
  // the HTML shows is never taken for a body.
  const bool isAttachment = g_mime_part_is_attachment(part) || !fileName.empty() || resource;
  if (!isAttachment && GMIME_IS_TEXT_PART(object)) {
    std::optional<std::string>& body =
        g_mime_content_type_is_type(type, "text", "html") ? message.htmlBody : message.textBody;
    // Example: a second text/plain leaf, or a text/calendar leaf, falls through and is stored as
    // an attachment.
    if (!body && (g_mime_content_type_is_type(type, "text", "html") ||
                  g_mime_content_type_is_type(type, "text", "plain"))) {
      // The part's text as a UTF-8 string, decoded from its transfer encoding and charset.
      GString8 text(g_mime_text_part_get_text(GMIME_TEXT_PART(object)));
      body = Text(text.get());
      return;
    }
  }
  const char* disposition = g_mime_object_get_disposition(object);
  // Shown inline needs a usable content id and either a resource place in a related multipart or
  // an explicit "inline" disposition.
  const bool shownInline =
      !contentId.empty() &&
      (resource || (disposition != nullptr && g_ascii_strcasecmp(disposition, "inline") == 0));
  message.attachments.push_back(
      {fileName, MediaTypeText(type), DecodedContent(part), contentId, shownInline});
}

std::string HeaderIds(GMimeObject* object, const char* name) {
  std::string joined;
  // Only well-formed bracketed ids survive, joined by single spaces: "<a@x> junk <b@y>" becomes
  // "<a@x> <b@y>".
  for (const std::string& id : MessageIds(Text(g_mime_object_get_header(object, name)))) {
    joined += (joined.empty() ? "" : " ") + id;
  }
  return joined;
}

void ReadHeaders(GMimeObject* object, MessageContent& message) {
  GMimeHeaderList* headers = g_mime_object_get_header_list(object);
  // A missing header list reads as no headers.
  const int count = headers != nullptr ? g_mime_header_list_get_count(headers) : 0;
  for (int i = 0; i < count; ++i) {
    GMimeHeader* header = g_mime_header_list_get_header_at(headers, i);
    const char* name = g_mime_header_get_name(header);
    const std::string value = Text(g_mime_header_get_value(header));
    if (name == nullptr) {
      continue;
    }
    if (g_ascii_strcasecmp(name, kMessageClassHeader) == 0) {
      // g_strstrip trims a temporary copy in place; a blank value becomes "IPM.Note", and a
      // repeated header leaves the last one.
      message.messageClass = std::string(g_strstrip(std::string(value).data()));
      if (message.messageClass.empty()) {
        message.messageClass = "IPM.Note";
      }
    } else if (g_ascii_strcasecmp(name, kNamedPropertyHeader) == 0) {
      GString8 copy(g_strdup(value.c_str()));
      // The value is "set name value", the last two percent-encoded; it is split at any run of
      // blanks and empty pieces are dropped.
      gchar** fields = g_strsplit_set(g_strstrip(copy.get()), " \t\r\n", -1);
      std::vector<std::string> parts;
      for (gchar** field = fields; *field != nullptr; ++field) {
        if (**field != '\0') {
          parts.emplace_back(*field);
        }
      }
      g_strfreev(fields);
      // Two fields mean an empty value, since PercentEncode of "" leaves nothing after the last
      // space; lines with any other field count are ignored.
      if (parts.size() == 3 || (parts.size() == 2)) {
        message.named.push_back({parts[0], platform::PercentDecode(parts[1]),
                                 parts.size() == 3 ? platform::PercentDecode(parts[2]) : ""});
      }
    }
  }
}

}  // namespace

MessageContent ReadMime(std::string_view bytes) {
  EnsureGMime();
  MessageContent content;
  GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  GObjectPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
  // Nothing parsable gives the empty content.
  if (!message) {
    return content;
  }
  content.subject = Text(g_mime_message_get_subject(message.get()));
  content.from = FirstMailbox(g_mime_message_get_from(message.get()));
  content.sender = FirstMailbox(g_mime_message_get_sender(message.get()));
  std::vector<Mailbox> to;
  std::vector<Mailbox> cc;
  AddMailboxes(g_mime_message_get_to(message.get()), to);
  AddMailboxes(g_mime_message_get_cc(message.get()), cc);
  // To recipients get type 1 and Cc recipients type 2, all To before all Cc; WriteMime maps 2 back
  // to Cc and any other value to To.
  for (Mailbox& mailbox : to) {
    content.recipients.push_back({1, std::move(mailbox)});
  }
  for (Mailbox& mailbox : cc) {
    content.recipients.push_back({2, std::move(mailbox)});
  }
  if (GDateTime* date = g_mime_message_get_date(message.get())) {
    // Without a parsable Date the date stays unset, which WriteMime turns into the current time.
    content.date = g_date_time_to_unix(date);
  }
  content.messageId = HeaderIds(GMIME_OBJECT(message.get()), "Message-ID");
  content.inReplyTo = HeaderIds(GMIME_OBJECT(message.get()), "In-Reply-To");
  content.references = HeaderIds(GMIME_OBJECT(message.get()), "References");
  // The class and named property headers are read only from the top-level message headers.
  ReadHeaders(GMIME_OBJECT(message.get()), content);
  ReadPart(g_mime_message_get_mime_part(message.get()), content, 0);
  return content;
}

}  // namespace qlx::providers::maildir
