#pragma once

// The header fields of a message: sender, recipients, subject, date, priority and the rest.

#include <string>
#include <string_view>
#include <vector>

#include "mime/charsets.h"
#include "mime/header_priority.h"
#include "mime/line_list.h"
#include "mime/mail_date_time.h"

namespace qlx::mime {

class TMessageHeader {
 public:
  TMessageHeader();
  virtual ~TMessageHeader();
  TMessageHeader(const TMessageHeader&) = delete;
  TMessageHeader& operator=(const TMessageHeader&) = delete;

  /// Stores one unfolded header line; true when its name is one the header knows.
  virtual bool ParseHeaderLine(std::string_view line);
  /// Empties every field except Charset.
  virtual void Clear();

  /// Reads the header at the top of `lines`, up to the first empty line. A line that fails
  /// to store (such as a date beyond year 9999) is dropped and the next one read.
  void ParseHeaderBlock(const LineList& lines);

  /// The character set that encoded words of From, To, Cc, Subject, Organization and
  /// Reply-To are decoded into.
  void SetCharset(CharsetId charset) { m_charset = charset; }

  const std::string& From() const { return m_from; }
  const std::vector<std::string>& To() const { return m_to; }
  const std::vector<std::string>& Cc() const { return m_cc; }
  const std::string& Subject() const { return m_subject; }
  const std::string& Organization() const { return m_organization; }
  /// Every unrecognised header line, whole, in message order.
  const std::vector<std::string>& ExtraHeaders() const { return m_extraHeaders; }
  /// Local time; 0 when the message has no usable Date header.
  DateTime Date() const { return m_date; }
  const std::string& XMailer() const { return m_xMailer; }
  CharsetId Charset() const { return m_charset; }
  const std::string& ReplyTo() const { return m_replyTo; }
  const std::string& MessageId() const { return m_messageId; }
  MessagePriority Priority() const { return m_priority; }
  const std::vector<std::string>& Received() const { return m_received; }

 private:
  void AppendMailboxes(std::string_view value, std::vector<std::string>& list) const;

  std::string m_from;
  std::vector<std::string> m_to;
  std::vector<std::string> m_cc;
  std::string m_subject;
  std::string m_organization;
  std::vector<std::string> m_extraHeaders;
  DateTime m_date;
  std::string m_xMailer;
  CharsetId m_charset;
  std::string m_replyTo;
  std::string m_messageId;
  MessagePriority m_priority = MessagePriority::Unknown;
  // The last value of "Priority:", "X-Priority:" and "X-MSMAIL-Priority:", in that order
  // of precedence, during one ParseHeaderBlock.
  MessagePriority m_priorityHeader = MessagePriority::Unknown;
  MessagePriority m_xPriority = MessagePriority::Unknown;
  MessagePriority m_msMailPriority = MessagePriority::Unknown;
  std::vector<std::string> m_received;
};

}  // namespace qlx::mime
