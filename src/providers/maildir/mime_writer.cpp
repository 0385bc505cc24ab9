#include "providers/maildir/mime_writer.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "providers/maildir/gmime_library.h"
#include "providers/maildir/gmime_ptr.h"

namespace qlx::providers::maildir {

namespace {

GObjectPtr<GMimeObject> TextPart(const char* subtype, const std::string& text) {
  GMimeTextPart* part = g_mime_text_part_new_with_subtype(subtype);
  g_mime_text_part_set_text(part, text.c_str());
  return GObjectPtr<GMimeObject>(GMIME_OBJECT(part));
}

GObjectPtr<GMimeObject> Body(const MessageContent& message) {
  const bool hasText = message.textBody.has_value();
  const bool hasHtml = message.htmlBody.has_value();
  if (hasText && !hasHtml) {
    return TextPart("plain", *message.textBody);
  }
  if (!hasHtml) {
    return TextPart("plain", "");
  }
  GMimeMultipart* alternative = g_mime_multipart_new_with_subtype("alternative");
  auto text = TextPart("plain", hasText ? *message.textBody : std::string());
  auto html = TextPart("html", *message.htmlBody);
  g_mime_multipart_add(alternative, text.get());
  g_mime_multipart_add(alternative, html.get());
  return GObjectPtr<GMimeObject>(GMIME_OBJECT(alternative));
}

GObjectPtr<GMimeObject> AttachmentPart(const AttachmentContent& attachment) {
  std::string type =
      attachment.mimeType.empty() ? GuessMimeType(attachment.fileName) : attachment.mimeType;
  const auto slash = type.find('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == type.size()) {
    type = "application/octet-stream";
  }
  const std::string major = type.substr(0, type.find('/'));
  const std::string minor = type.substr(type.find('/') + 1);
  GMimePart* part = g_mime_part_new_with_type(major.c_str(), minor.c_str());
  g_mime_object_set_disposition(GMIME_OBJECT(part), GMIME_DISPOSITION_ATTACHMENT);
  if (!attachment.fileName.empty()) {
    g_mime_part_set_filename(part, attachment.fileName.c_str());
  }
  GObjectPtr<GMimeStream> stream(
      g_mime_stream_mem_new_with_buffer(attachment.data.data(), attachment.data.size()));
  GObjectPtr<GMimeDataWrapper> content(
      g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(part, content.get());
  g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
  return GObjectPtr<GMimeObject>(GMIME_OBJECT(part));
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
  if (content.sender && (!content.from || !(*content.sender == *content.from))) {
    AddMailbox(message.get(), GMIME_ADDRESS_TYPE_SENDER, *content.sender);
  }
  for (const RecipientContent& recipient : content.recipients) {
    AddMailbox(message.get(), recipient.type == 2 ? GMIME_ADDRESS_TYPE_CC : GMIME_ADDRESS_TYPE_TO,
               recipient.mailbox);
  }
  g_mime_message_set_subject(message.get(), content.subject.c_str(), nullptr);
  const gint64 seconds = content.date.value_or(g_get_real_time() / G_USEC_PER_SEC);
  if (GDateTime* date = g_date_time_new_from_unix_local(seconds)) {
    g_mime_message_set_date(message.get(), date);
    g_date_time_unref(date);
  }
  GString8 messageId(g_mime_utils_generate_message_id(g_get_host_name()));
  g_mime_message_set_message_id(message.get(), messageId.get());
  g_mime_object_set_header(GMIME_OBJECT(message.get()), kMessageClassHeader,
                           content.messageClass.c_str(), nullptr);
  for (const NamedValue& named : content.named) {
    const std::string value =
        named.propertySet + " " + PercentEncode(named.name) + " " + PercentEncode(named.value);
    g_mime_object_append_header(GMIME_OBJECT(message.get()), kNamedPropertyHeader, value.c_str(),
                                nullptr);
  }

  GObjectPtr<GMimeObject> body = Body(content);
  if (!content.attachments.empty()) {
    GMimeMultipart* mixed = g_mime_multipart_new_with_subtype("mixed");
    g_mime_multipart_add(mixed, body.get());
    for (const AttachmentContent& attachment : content.attachments) {
      g_mime_multipart_add(mixed, AttachmentPart(attachment).get());
    }
    body.reset(GMIME_OBJECT(mixed));
  }
  g_mime_message_set_mime_part(message.get(), body.get());
  g_mime_object_encode(GMIME_OBJECT(message.get()), GMIME_ENCODING_CONSTRAINT_7BIT);

  GMimeFormatOptions* options = g_mime_format_options_new();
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
  const auto dot = fileName.rfind('.');
  if (dot == std::string::npos) {
    return "application/octet-stream";
  }
  std::string extension = fileName.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [known, type] : kTypes) {
    if (extension == known) {
      return type;
    }
  }
  return "application/octet-stream";
}

std::string PercentEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0xF];
    }
  }
  return encoded;
}

std::string PercentDecode(const std::string& text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

}  // namespace qlx::providers::maildir
