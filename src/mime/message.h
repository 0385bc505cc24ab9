#pragma once

// One decoded e-mail message: its source lines, its header and its MIME part tree.

#include <functional>
#include <memory>

#include "mime/line_list.h"
#include "mime/message_header.h"
#include "mime/mime_part.h"

namespace qlx::mime {

class TMimeMessage {
 public:
  using HeaderFactory = std::function<std::unique_ptr<TMessageHeader>()>;

  /// A message whose header is a TMessageHeader.
  TMimeMessage();
  explicit TMimeMessage(const HeaderFactory& headerFactory);
  virtual ~TMimeMessage();
  TMimeMessage(const TMimeMessage&) = delete;
  TMimeMessage& operator=(const TMimeMessage&) = delete;

  /// Frees the part tree, empties SourceLines and clears the header (its Charset stays).
  virtual void Clear();

  /// Parses SourceLines into the header and the part tree. Never fails on malformed mail.
  void DecodeMessage();

  TMimePart& RootPart() { return *m_rootPart; }
  const TMimePart& RootPart() const { return *m_rootPart; }
  /// The message text, one entry per line, filled by the caller.
  LineList& SourceLines() { return m_sourceLines; }
  const LineList& SourceLines() const { return m_sourceLines; }
  TMessageHeader& Header() { return *m_header; }
  const TMessageHeader& Header() const { return *m_header; }

 private:
  std::unique_ptr<TMimePart> m_rootPart;
  LineList m_sourceLines;
  std::unique_ptr<TMessageHeader> m_header;
};

}  // namespace qlx::mime
