/*
 * Writes a MessageContent as a MIME message with GMime, in the shape ReadMime reads back.
 * WriteMime sets addresses, subject, date, thread ids and this program's class and named-property
 * headers, then sorts the attachments: inline ones the HTML body refers to by cid: go into a
 * multipart/related with the HTML, and all others go into an outer multipart/mixed. Body chooses
 * the shape of the text (plain, or an alternative of plain and HTML), and AttachmentPart turns
 * each attachment into a base64 leaf with a type checked through ParseMediaType. The tree is then
 * encoded for 7-bit transport and written out with RFC 2231 parameter encoding. PercentEncode
 * produces the named-property fields that ReadHeaders splits and decodes.
 */
#include "providers/maildir/mime_writer.h"

#include <gmime/gmime.h>

#include <array>
#include <cctype>
#include <set>
#include <utility>
#include <vector>

#include "mime/html_text.h"
#include "platform/ascii.h"
#include "providers/maildir/gmime_library.h"
#include "providers/maildir/gmime_ptr.h"
#include "providers/maildir/mime_fields.h"

namespace qlx::providers::maildir {

namespace {

// A text part whose bytes stay UTF-8 and say so. Left to itself GMime converts text to the
// smallest charset that holds it (ISO-8859-1 for most European text), which an HTML body's own
// <meta> declaration would then contradict.
GObjectPtr<GMimeObject> Utf8TextPart(const char* subtype, const std::string& text) {
  // The bytes are kept as given and only the charset is stated, so text must already be UTF-8.
  GMimeTextPart* part = g_mime_text_part_new_with_subtype(subtype);
  GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(text.data(), text.size()));
  GObjectPtr<GMimeDataWrapper> content(
      g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(GMIME_PART(part), content.get());
  g_mime_text_part_set_charset(part, "utf-8");
  return GObjectPtr<GMimeObject>(GMIME_OBJECT(part));
}

void SetParameter(GMimeObject* object, const char* name, const std::string& value) {
  g_mime_content_type_set_parameter(g_mime_object_get_content_type(object), name, value.c_str());
}

GObjectPtr<GMimeObject> AttachmentPart(const AttachmentContent& attachment, bool shownInline) {
  // The type falls back from the stored one to one guessed from the file name, then to
  // application/octet-stream; example: a stored "image png" (no slash) with the name "chart.PNG"
  // gives image/png.
  std::optional<MediaType> media = ParseMediaType(attachment.mimeType);
  if (!media) {
    media = ParseMediaType(GuessMimeType(attachment.fileName));
  }
  // A leaf part cannot be a multipart: its bytes would be read as parts of their own.
  if (!media || media->type == "multipart") {
    media = MediaType{"application", "octet-stream", {}};
  }
  // Text without a declared charset reads as ASCII in most mail programs; declare UTF-8
  // when its bytes are UTF-8.
  if (media->type == "text" && media->Value("charset").empty() && IsValidUtf8(attachment.data)) {
    media->parameters.emplace_back("charset", "utf-8");
  }
  GMimePart* part = g_mime_part_new_with_type(media->type.c_str(), media->subtype.c_str());
  GMimeObject* object = GMIME_OBJECT(part);
  for (const auto& [name, value] : media->parameters) {
    SetParameter(object, name.c_str(), value);
  }
  // The caller passes true only for parts placed beside the HTML in the related multipart.
  g_mime_object_set_disposition(
      object, shownInline ? GMIME_DISPOSITION_INLINE : GMIME_DISPOSITION_ATTACHMENT);
  if (!attachment.fileName.empty()) {
    g_mime_part_set_filename(part, attachment.fileName.c_str());
  }
  // An invalid content id is left off rather than written.
  if (const auto contentId = CleanContentId(attachment.contentId)) {
    g_mime_object_set_content_id(object, contentId->c_str());
  }
  GObjectPtr<GMimeStream> stream(
      g_mime_stream_mem_new_with_buffer(attachment.data.data(), attachment.data.size()));
  GObjectPtr<GMimeDataWrapper> content(
      g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(part, content.get());
  // Attachments are always base64 whatever their type, so DecodedContent gives back exactly these
  // bytes.
  g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
  return GObjectPtr<GMimeObject>(object);
}

// The inline parts the HTML body refers to by cid: go beside it; every other part is listed.
bool ShownByHtml(const AttachmentContent& attachment, const std::set<std::string>& references) {
  // A part not marked inline, or without a valid content id, stays listed even when the HTML names
  // it.
  if (!attachment.inlinePart) {
    return false;
  }
  const auto contentId = CleanContentId(attachment.contentId);
  if (!contentId) {
    return false;
  }
  // Both sides are lower case, so the content id "Logo@X" matches "cid:logo@x".
  return references.count(platform::ToLowerAscii(*contentId)) != 0;
}

// The HTML body, within a multipart/related together with the parts it shows.
GObjectPtr<GMimeObject> HtmlBody(const std::string& html,
                                 const std::vector<const AttachmentContent*>& shown) {
  auto htmlPart = Utf8TextPart("html", mime::HtmlRedeclaredCharset(html, "utf-8"));
  // With nothing to show, the HTML leaf stands alone without a related wrapper.
  if (shown.empty()) {
    return htmlPart;
  }
  GMimeMultipart* related = g_mime_multipart_new_with_subtype("related");
  // The type parameter names the root's type; the root is the first part added, the HTML.
  SetParameter(GMIME_OBJECT(related), "type", "text/html");
  g_mime_multipart_add(related, htmlPart.get());
  for (const AttachmentContent* attachment : shown) {
    // Shown parts keep the order they have in content.attachments.
    g_mime_multipart_add(related, AttachmentPart(*attachment, true).get());
  }
  return GObjectPtr<GMimeObject>(GMIME_OBJECT(related));
}

GObjectPtr<GMimeObject> Body(const MessageContent& message,
                             const std::vector<const AttachmentContent*>& shown) {
  const bool hasText = message.textBody.has_value();
  const bool hasHtml = message.htmlBody.has_value();
  // Text only gives text/plain; neither body gives an empty text/plain; an HTML body gives
  // multipart/alternative with plain first (empty when there is no text) and HTML last, the part
  // readers prefer.
  if (hasText && !hasHtml) {
    return Utf8TextPart("plain", *message.textBody);
  }
  if (!hasHtml) {
    return Utf8TextPart("plain", "");
  }
  GMimeMultipart* alternative = g_mime_multipart_new_with_subtype("alternative");
  auto text = Utf8TextPart("plain", hasText ? *message.textBody : std::string());
  auto html = HtmlBody(*message.htmlBody, shown);
  g_mime_multipart_add(alternative, text.get());
  g_mime_multipart_add(alternative, html.get());
  return GObjectPtr<GMimeObject>(GMIME_OBJECT(alternative));
}

// Keeps only well-formed ids, joined by single spaces, as HeaderIds does on reading.
std::string JoinedIds(const std::string& text) {
  std::string joined;
  for (const std::string& id : MessageIds(text)) {
    joined += (joined.empty() ? "" : " ") + id;
  }
  return joined;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         g_ascii_strncasecmp(text.data() + text.size() - end.size(), end.data(), end.size()) == 0;
}

// The display name to write. A recipient added without resolving carries its whole entry as its
// name ("\"Lee, Morgan\" <morgan@example.org>"): quoting that again would hide the address in
// a name that mail programs split at its comma. A bare address as its own name is written once.
std::string DisplayName(const Mailbox& mailbox) {
  std::string_view name = mailbox.name;
  const std::string bracketed = "<" + mailbox.address + ">";
  if (!mailbox.address.empty() && EndsWithIgnoringCase(name, bracketed)) {
    name.remove_suffix(bracketed.size());
    while (!name.empty() && g_ascii_isspace(name.back())) {
      name.remove_suffix(1);
    }
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
      std::string unquoted;
      for (std::size_t i = 1; i + 1 < name.size(); ++i) {
        // A backslash takes the next character literally; one just before the closing quote is
        // kept.
        if (name[i] == '\\' && i + 2 < name.size()) {
          ++i;
        }
        unquoted += name[i];
      }
      return unquoted;
    }
  }
  return name == mailbox.address ? std::string() : std::string(name);
}

void AddMailbox(GMimeMessage* message, GMimeAddressType type, const Mailbox& mailbox) {
  // A mailbox with neither part is skipped; one with only a name is still passed on with an empty
  // address.
  if (mailbox.address.empty() && mailbox.name.empty()) {
    return;
  }
  const std::string name = DisplayName(mailbox);
  g_mime_message_add_mailbox(message, type, name.empty() ? nullptr : name.c_str(),
                             mailbox.address.c_str());
}

}  // namespace

std::string WriteMime(const MessageContent& content) {
  EnsureGMime();
  GObjectPtr<GMimeMessage> message(g_mime_message_new(TRUE));
  if (content.from) {
    AddMailbox(message.get(), GMIME_ADDRESS_TYPE_FROM, *content.from);
  }
  // Sender is written only when it differs from From or From is absent, so a message from its own
  // sender has no Sender header.
  if (content.sender && (!content.from || !(*content.sender == *content.from))) {
    AddMailbox(message.get(), GMIME_ADDRESS_TYPE_SENDER, *content.sender);
  }
  for (const RecipientContent& recipient : content.recipients) {
    // Type 2 writes Cc; every other type writes To.
    AddMailbox(message.get(), recipient.type == 2 ? GMIME_ADDRESS_TYPE_CC : GMIME_ADDRESS_TYPE_TO,
               recipient.mailbox);
  }
  g_mime_message_set_subject(message.get(), content.subject.c_str(), nullptr);
  // Without a date the message gets the current time in whole seconds, written in the local time
  // zone.
  const gint64 seconds = content.date.value_or(g_get_real_time() / G_USEC_PER_SEC);
  if (GDateTime* date = g_date_time_new_from_unix_local(seconds)) {
    g_mime_message_set_date(message.get(), date);
    g_date_time_unref(date);
  }
  // The original's ids keep the saved copy in its conversation.
  const std::vector<std::string> originalId = MessageIds(content.messageId);
  if (!originalId.empty()) {
    const std::string& id = originalId.front();
    // GMime takes the id without its angle brackets; only the first id is used, and a host-based
    // id is generated when there is none.
    g_mime_message_set_message_id(message.get(), id.substr(1, id.size() - 2).c_str());
  } else {
    GString8 messageId(g_mime_utils_generate_message_id(g_get_host_name()));
    g_mime_message_set_message_id(message.get(), messageId.get());
  }
  for (const auto& [header, text] : {std::pair{"In-Reply-To", &content.inReplyTo},
                                     std::pair{"References", &content.references}}) {
    // Each header is written only when at least one well-formed id remains.
    if (const std::string ids = JoinedIds(*text); !ids.empty()) {
      g_mime_object_set_header(GMIME_OBJECT(message.get()), header, ids.c_str(), nullptr);
    }
  }
  // Written even when empty; ReadHeaders reads a blank class as "IPM.Note".
  g_mime_object_set_header(GMIME_OBJECT(message.get()), kMessageClassHeader,
                           content.messageClass.c_str(), nullptr);
  for (const NamedValue& named : content.named) {
    // PercentEncode leaves no blanks in name or value, so ReadHeaders' whitespace split finds
    // three fields, or two when the value is empty; propertySet is written as it stands.
    const std::string value =
        named.propertySet + " " + PercentEncode(named.name) + " " + PercentEncode(named.value);
    // Appended rather than set, so each named value gets a header line of its own.
    g_mime_object_append_header(GMIME_OBJECT(message.get()), kNamedPropertyHeader, value.c_str(),
                                nullptr);
  }

  // Without an HTML body there are no references, so every attachment is listed.
  const std::set<std::string> references =
      content.htmlBody ? CidReferences(*content.htmlBody) : std::set<std::string>();
  std::vector<const AttachmentContent*> shown;
  std::vector<const AttachmentContent*> listed;
  for (const AttachmentContent& attachment : content.attachments) {
    (ShownByHtml(attachment, references) ? shown : listed).push_back(&attachment);
  }
  GObjectPtr<GMimeObject> body = Body(content, shown);
  // The body is wrapped in multipart/mixed, body first, only when some attachment is listed.
  if (!listed.empty()) {
    GMimeMultipart* mixed = g_mime_multipart_new_with_subtype("mixed");
    g_mime_multipart_add(mixed, body.get());
    for (const AttachmentContent* attachment : listed) {
      g_mime_multipart_add(mixed, AttachmentPart(*attachment, false).get());
    }
    body.reset(GMIME_OBJECT(mixed));
  }
  g_mime_message_set_mime_part(message.get(), body.get());
  // Every part gets a transfer encoding that keeps it 7-bit, so UTF-8 text becomes
  // quoted-printable or base64.
  g_mime_object_encode(GMIME_OBJECT(message.get()), GMIME_ENCODING_CONSTRAINT_7BIT);

  GMimeFormatOptions* options = g_mime_format_options_new();
  // Parameter values with non-ASCII bytes, such as file names, are written RFC 2231 encoded.
  g_mime_format_options_set_param_encoding_method(options, GMIME_PARAM_ENCODING_METHOD_RFC2231);
  GObjectPtr<GMimeStream> out(g_mime_stream_mem_new());
  g_mime_object_write_to_stream(GMIME_OBJECT(message.get()), options, out.get());
  g_mime_format_options_free(options);
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
  return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

std::string GuessMimeType(const std::string& fileName) {
  static constexpr std::array<std::pair<const char*, const char*>, 22> kTypes = {{
      {"txt", "text/plain"},         {"htm", "text/html"},
      {"html", "text/html"},         {"csv", "text/csv"},
      {"xml", "application/xml"},    {"pdf", "application/pdf"},
      {"zip", "application/zip"},    {"gz", "application/gzip"},
      {"json", "application/json"},  {"png", "image/png"},
      {"jpg", "image/jpeg"},         {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},          {"svg", "image/svg+xml"},
      {"webp", "image/webp"},        {"eml", "message/rfc822"},
      {"ics", "text/calendar"},      {"mp3", "audio/mpeg"},
      {"mp4", "video/mp4"},          {"odt", "application/vnd.oasis.opendocument.text"},
      {"doc", "application/msword"}, {"xls", "application/vnd.ms-excel"},
  }};
  // The extension is what follows the last dot: "archive.tar.gz" gives application/gzip, while
  // "README" and "notes." give application/octet-stream.
  const auto dot = fileName.rfind('.');
  if (dot == std::string::npos) {
    return "application/octet-stream";
  }
  const std::string extension = platform::ToLowerAscii(fileName.substr(dot + 1));
  for (const auto& [known, type] : kTypes) {
    if (extension == known) {
      return type;
    }
  }
  return "application/octet-stream";
}

std::string PercentEncode(const std::string& text) {
  std::string encoded;
  for (unsigned char c : text) {
    // Only ASCII letters, digits and "-_.~" pass; every other byte becomes "%" and two upper-case
    // hex digits, so a space gives "%20" and the byte 0xC3 gives "%C3".
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += platform::kUpperHexDigits[c >> 4];
      encoded += platform::kUpperHexDigits[c & 0xF];
    }
  }
  return encoded;
}

}  // namespace qlx::providers::maildir
