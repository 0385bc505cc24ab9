/*
 * Holds a message's source lines, a header made by the given factory and a root part.
 * DecodeMessage fills the header from the lines, then gives the root part its own copy to split.
 */
#include "mime/message.h"

namespace qlx::mime {

TMimeMessage::TMimeMessage() : TMimeMessage([] { return std::make_unique<TMessageHeader>(); }) {}

TMimeMessage::TMimeMessage(const HeaderFactory& headerFactory)
    : m_rootPart(std::make_unique<TMimePart>()), m_header(headerFactory()) {}

TMimeMessage::~TMimeMessage() = default;

void TMimeMessage::Clear() {
  m_rootPart->Clear();
  m_sourceLines.Clear();
  m_header->Clear();
}

void TMimeMessage::DecodeMessage() {
  m_header->Clear();
  m_header->ParseHeaderBlock(m_sourceLines);
  m_rootPart->SourceLines() = m_sourceLines;
  m_rootPart->SplitParts();
}

}  // namespace qlx::mime
