#pragma once

// Writes a message as one RFC 5322 / MIME document with GMime: text and HTML bodies (UTF-8) as
// multipart/alternative, the HTML within a multipart/related with the inline parts it shows by
// cid:, other attachments (base64, RFC 2231 names) in a multipart/mixed, the original's
// Message-ID, In-Reply-To and References, and the message class and string named properties as
// X-Inkvault- headers.

#include <string>

#include "providers/maildir/message_content.h"

namespace qlx::providers::maildir {

inline constexpr const char* kMessageClassHeader = "X-Inkvault-Message-Class";
// "{property set} name value", name and value percent-encoded UTF-8.
inline constexpr const char* kNamedPropertyHeader = "X-Inkvault-Named-Property";

std::string WriteMime(const MessageContent& message);

// The content type a file name suggests ("application/octet-stream" when none does).
std::string GuessMimeType(const std::string& fileName);

// Percent-encoding of everything but unreserved ASCII (platform::PercentDecode reads it back).
std::string PercentEncode(const std::string& text);

}  // namespace qlx::providers::maildir
