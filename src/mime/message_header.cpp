/*
 * Turns a message's header block into typed fields. ParseHeaderBlock unfolds one line at a time up
 * to the first empty one and passes each line to ParseHeaderLine. ParseHeaderLine finds the line's
 * name case-insensitively in a fixed table and stores the value, decoding encoded words into the
 * current Charset. Lines it does not know are kept whole in ExtraHeaders. The three priority
 * headers go into separate slots and are merged by precedence once the block ends; SetCharset has
 * to come before parsing for the decoding to use it.
 */
#include "mime/message_header.h"

#include <exception>

#include "mime/email_addr.h"
#include "mime/header_text.h"
#include "mime/inline_words.h"
#include "mime/mail_date.h"
#include "mime/text_utils.h"
#include "platform/ascii.h"

namespace qlx::mime {

namespace {

// ReadByPart marks the MIME headers that the part tree reads; they still count as known, so they
// stay out of ExtraHeaders.
enum class Field {
  XMailer,
  From,
  Subject,
  Organization,
  To,
  Cc,
  Date,
  ReplyTo,
  MessageId,
  Priority,
  XPriority,
  MsMailPriority,
  ReadByPart,
  Received,
};

struct KnownHeader {
  std::string_view name;
  Field field;
};

// Tested in this order against the start of the line; the first match decides.
constexpr KnownHeader kKnownHeaders[] = {
    {"X-MAILER:", Field::XMailer},
    {"FROM:", Field::From},
    {"SUBJECT:", Field::Subject},
    {"ORGANIZATION:", Field::Organization},
    {"TO:", Field::To},
    {"CC:", Field::Cc},
    {"DATE:", Field::Date},
    {"REPLY-TO:", Field::ReplyTo},
    {"MESSAGE-ID:", Field::MessageId},
    {"PRIORITY:", Field::Priority},
    {"X-PRIORITY:", Field::XPriority},
    {"X-MSMAIL-PRIORITY:", Field::MsMailPriority},
    {"MIME-VERSION:", Field::ReadByPart},
    {"CONTENT-TYPE:", Field::ReadByPart},
    {"CONTENT-DESCRIPTION:", Field::ReadByPart},
    {"CONTENT-DISPOSITION:", Field::ReadByPart},
    {"CONTENT-ID:", Field::ReadByPart},
    {"CONTENT-TRANSFER-ENCODING:", Field::ReadByPart},
    {"RECEIVED:", Field::Received},
};

}  // namespace

TMessageHeader::TMessageHeader() : m_charset(SystemCharset()) {}

TMessageHeader::~TMessageHeader() = default;

// The three per-header priority slots and Charset are left alone; ParseHeaderBlock resets the
// slots itself.
void TMessageHeader::Clear() {
  m_from.clear();
  m_to.clear();
  m_cc.clear();
  m_subject.clear();
  m_organization.clear();
  m_extraHeaders.clear();
  m_xMailer.clear();
  m_replyTo.clear();
  m_messageId.clear();
  m_received.clear();
  m_date = DateTime();
  m_priority = MessagePriority::Unknown;
}

void TMessageHeader::ParseHeaderBlock(const LineList& lines) {
  Clear();
  m_priorityHeader = MessagePriority::Unknown;
  m_xPriority = MessagePriority::Unknown;
  m_msMailPriority = MessagePriority::Unknown;
  std::size_t index = 0;
  while (index < lines.size()) {
    std::string line = UnfoldHeaderLine(lines, index);
    if (line.empty()) {
      break;
    }
    try {
      if (!ParseHeaderLine(line)) {
        m_extraHeaders.push_back(std::move(line));
      }
    } catch (const std::exception&) {
      // A line that cannot be stored is dropped; the rest of the header still counts.
    }
  }
  // A Priority value wins over X-Priority, which wins over X-MSMAIL-Priority; with none of them
  // known, Priority stays Unknown from Clear.
  for (MessagePriority candidate : {m_priorityHeader, m_xPriority, m_msMailPriority}) {
    if (candidate != MessagePriority::Unknown) {
      m_priority = candidate;
      break;
    }
  }
}

bool TMessageHeader::ParseHeaderLine(std::string_view line) {
  const KnownHeader* known = nullptr;
  for (const auto& header : kKnownHeaders) {
    if (platform::StartsWithIgnoringAsciiCase(line, header.name)) {
      known = &header;
      break;
    }
  }
  if (!known) {
    return false;
  }
  const std::string value = Trim(TextAfter(line, ":"));
  // From, Subject, Organization, Reply-To, Message-ID, X-Mailer and Date keep their last
  // occurrence, while To, Cc and Received accumulate across lines.
  switch (known->field) {
    case Field::XMailer:
      m_xMailer = value;
      break;
    case Field::From:
      m_from = DecodeInlineWords(value, m_charset);
      break;
    case Field::Subject:
      m_subject = DecodeInlineWords(value, m_charset);
      break;
    case Field::Organization:
      m_organization = DecodeInlineWords(value, m_charset);
      break;
    case Field::To:
      AppendMailboxes(value, m_to);
      break;
    case Field::Cc:
      AppendMailboxes(value, m_cc);
      break;
    case Field::Date:
      // If ParseMailDate throws, m_date keeps its earlier value and ParseHeaderBlock drops the
      // line.
      m_date = ParseMailDate(value);
      break;
    case Field::ReplyTo:
      m_replyTo = DecodeInlineWords(value, m_charset);
      break;
    case Field::MessageId:
      m_messageId = GetEmailAddr(value);
      break;
    case Field::Priority:
      // The priority parsers get the whole line, name included, not the trimmed value.
      m_priorityHeader = PriorityFromText(line);
      break;
    case Field::XPriority:
      m_xPriority = PriorityFromText(line);
      break;
    case Field::MsMailPriority:
      m_msMailPriority = PriorityFromText(line);
      break;
    case Field::ReadByPart:
      break;
    case Field::Received:
      m_received.push_back(value);
      break;
  }
  return true;
}

// Split before decoding, so a comma that only arises from decoding does not split.
void TMessageHeader::AppendMailboxes(std::string_view value, std::vector<std::string>& list) const {
  // The do-while runs once even for an empty value; empty entries are not stored.
  std::string_view rest = value;
  do {
    std::string entry = DecodeInlineWords(Trim(TakeQuotedToken(rest, ",", '"')), m_charset);
    if (!entry.empty()) {
      list.push_back(std::move(entry));
    }
  } while (!rest.empty());
}

}  // namespace qlx::mime
