#pragma once

// A message as the MIME writer and reader see it: every text in UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qlx::providers::maildir {

struct Mailbox {
  std::string name;
  std::string address;
  friend bool operator==(const Mailbox&, const Mailbox&) = default;
};

struct RecipientContent {
  int type = 1;  // MAPI_TO 1, MAPI_CC 2
  Mailbox mailbox;
};

struct AttachmentContent {
  std::string fileName;
  std::string mimeType;  // empty: guessed from the name; may carry parameters ("; charset=...")
  std::string data;
  std::string contentId = {};  // without angle brackets; empty when it has none
  bool inlinePart = false;     // shown inside the HTML body (by its content id), not listed
};

// A string-valued named property: its property set as "{XXXXXXXX-XXXX-...}", its name, its value.
struct NamedValue {
  std::string propertySet;
  std::string name;
  std::string value;
};

struct MessageContent {
  std::string messageClass = "IPM.Note";
  std::string subject;
  std::optional<Mailbox> from;
  std::optional<Mailbox> sender;  // only when it differs from `from`
  std::vector<RecipientContent> recipients;
  std::optional<std::int64_t> date;  // seconds since 1970, UTC
  std::optional<std::string> textBody;
  std::optional<std::string> htmlBody;
  std::vector<AttachmentContent> attachments;
  std::vector<NamedValue> named;
  // Threading: "<id>" texts as they stand in the headers (References: ids separated by blanks).
  std::string messageId;
  std::string inReplyTo;
  std::string references;
};

}  // namespace qlx::providers::maildir
