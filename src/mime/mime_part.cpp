/*
 * Builds and decodes the tree of MIME parts of a message. SplitParts reads a part's unfolded
 * header lines up to the first empty one and lets DecodePartHeader derive the type, encoding,
 * charset, file name and boundary. For a multipart or embedded message, it then cuts the following
 * lines into sub-parts that split themselves the same way, and what is left becomes BodyLines.
 * DecodePart later turns BodyLines into DecodedContent, and WalkParts visits the tree with one
 * handler passed down to every node.
 */
#include "mime/mime_part.h"

#include "mime/header_text.h"
#include "mime/inline_words.h"
#include "mime/mime_part_html.h"
#include "mime/text_utils.h"
#include "mime/transfer_decoders.h"
#include "platform/ascii.h"

namespace qlx::mime {

namespace {

using detail::TrimRightView;

// The value of a header line: everything after its first colon.
std::string_view AfterColon(std::string_view line) {
  const std::size_t colon = line.find(':');
  return colon == std::string_view::npos ? line : line.substr(colon + 1);
}

// The last path component of a name from a message ("C:\temp\a.txt" -> "a.txt").
std::string LastPathComponent(const std::string& name) {
  // Backslash and colon are the only separators; a forward slash leaves the name whole.
  const std::size_t separator = name.find_last_of("\\:");
  return separator == std::string::npos ? name : name.substr(separator + 1);
}

}  // namespace

TMimePart::TMimePart()
    : m_defaultCharsetName(mime::CharsetName(SystemCharset())), m_outputCharset(SystemCharset()) {}

TMimePart::~TMimePart() = default;

// OutputCharset returns to the system charset here, and SplitParts begins with Clear. An
// OutputCharset set before splitting is therefore replaced, and file names decoded during the
// split use the system charset.
void TMimePart::Clear() {
  m_primaryType.clear();
  m_transferEncoding.clear();
  m_charsetName.clear();
  m_subType.clear();
  m_disposition.clear();
  m_contentId.clear();
  m_description.clear();
  m_boundary.clear();
  m_fileName.clear();
  m_kind = PartKind::Text;
  m_encodingKind = TransferEncodingKind::SevenBit;
  m_charset = 0;
  m_outputCharset = SystemCharset();
  m_bodyLines.Clear();
  m_headerLines.Clear();
  m_decodedContent.clear();
  m_decodedContent.shrink_to_fit();
  m_subParts.clear();
  m_unclosed = false;
}

TMimePart* TMimePart::SubPart(int index) {
  return index >= 0 && index < SubPartCount() ? m_subParts[static_cast<std::size_t>(index)].get()
                                              : nullptr;
}

const TMimePart* TMimePart::SubPart(int index) const {
  return index >= 0 && index < SubPartCount() ? m_subParts[static_cast<std::size_t>(index)].get()
                                              : nullptr;
}

// The new part is one depth level deeper; its OutputCharset comes from the constructor, not from
// this part.
TMimePart& TMimePart::AppendSubPart() {
  auto part = std::make_unique<TMimePart>();
  part->m_defaultCharsetName = m_defaultCharsetName;
  part->m_depth = m_depth + 1;
  m_subParts.push_back(std::move(part));
  return *m_subParts.back();
}

void TMimePart::SplitParts() {
  Clear();
  const LineList& lines = m_sourceLines;
  std::size_t index = 0;
  while (index < lines.size()) {
    std::string line = UnfoldHeaderLine(lines, index);
    if (line.empty()) {
      break;
    }
    m_headerLines.Append(line);
  }
  DecodePartHeader();

  // At the depth limit a container's lines are not split and all of them become its body.
  if (m_depth < kMaxNestingDepth) {
    if (m_kind == PartKind::Multipart) {
      index = SplitMultipart(index);
    } else if (m_kind == PartKind::Message) {
      index = SplitEmbeddedMessage(index);
    }
  }
  // For a multipart this is the epilogue after the closing delimiter; for an embedded message
  // index equals the size, so the body is empty.
  m_bodyLines = lines.Slice(index);
}

std::size_t TMimePart::SplitMultipart(std::size_t index) {
  const LineList& lines = m_sourceLines;
  const std::string delimiter = "--" + m_boundary;
  // Preamble lines before the first delimiter are skipped. With no delimiter at all, the do-while
  // still adds one empty sub-part and the part is marked unclosed.
  while (index < lines.size() && TrimRightView(lines[index]) != delimiter) {
    ++index;
  }
  if (index < lines.size()) {
    ++index;  // the opening delimiter
  }
  bool closed = false;
  // A closing delimiter with white space after it still closes the message for the notice,
  // though the split takes only the bare form as the end.
  bool lastDelimiterCloses = false;
  do {
    TMimePart& sub = AppendSubPart();
    const std::size_t first = index;
    std::size_t last = lines.size();
    while (index < lines.size()) {
      const std::string_view line = lines[index++];
      // Any line that starts with the delimiter ends the current sub-part; the delimiter line
      // itself belongs to neither neighbour.
      if (line.starts_with(delimiter)) {
        last = index - 1;
        // With boundary abc, a line of --abc-- followed by two spaces is four longer than the
        // delimiter, so closed stays false and the next lines become another sub-part. Trimmed,
        // that line is two longer, so lastDelimiterCloses is true.
        closed = line.size() == delimiter.size() + 2 && line.ends_with("--");
        const std::string_view trimmed = TrimRightView(line);
        lastDelimiterCloses = trimmed.size() == delimiter.size() + 2 && trimmed.ends_with("--");
        break;
      }
    }
    sub.m_sourceLines = lines.Slice(first, last);
    sub.SplitParts();
  } while (index < lines.size() && !closed);
  // Only the last delimiter seen decides, so lines that run out after a plain --abc leave the part
  // unclosed.
  m_unclosed = !lastDelimiterCloses;
  return index;
}

bool TMimePart::EndsEarly() const {
  if (m_unclosed)
    return true;
  for (const auto& sub : m_subParts) {
    if (sub->EndsEarly())
      return true;
  }
  return false;
}

// Leading blank lines are skipped and everything after them forms the one sub-part. Returning the
// end leaves the container with no body lines.
std::size_t TMimePart::SplitEmbeddedMessage(std::size_t index) {
  const LineList& lines = m_sourceLines;
  while (index < lines.size() && TrimRightView(lines[index]).empty()) {
    ++index;
  }
  TMimePart& sub = AppendSubPart();
  sub.m_sourceLines = lines.Slice(index).TrimmedRight();
  sub.SplitParts();
  return lines.size();
}

// The defaults are text/plain, 8BIT and the default charset name; a later header line of the same
// kind replaces an earlier one.
void TMimePart::DecodePartHeader() {
  SetPrimaryType("text");
  m_subType = "plain";
  m_description.clear();
  SetCharsetName(m_defaultCharsetName);
  m_fileName.clear();
  SetTransferEncoding("8BIT");
  m_disposition.clear();
  m_contentId.clear();
  std::string fileNameParameter;

  for (std::string_view line : m_headerLines) {
    if (line.empty()) {
      continue;
    }
    if (platform::StartsWithIgnoringAsciiCase(line, "CONTENT-TYPE:")) {
      // The whole type is upper-cased first, so text/html; charset=utf-8 gives primary TEXT,
      // subtype HTML and charset name UTF-8, while the defaults stay lower case.
      const std::string type =
          platform::ToUpperAscii(Trim(TextBefore(Trim(AfterColon(line)), ";")));
      SetPrimaryType(Trim(TextBefore(type, "/")));
      m_subType = type.find('/') == std::string::npos ? std::string() : Trim(TextAfter(type, "/"));
      switch (m_kind) {
        case PartKind::Text:
          SetCharsetName(platform::ToUpperAscii(HeaderParameter(line, "charset")));
          m_fileName = HeaderParameter(line, "name");
          break;
        case PartKind::Multipart:
          m_boundary = HeaderParameter(line, "Boundary");
          break;
        case PartKind::Binary:
          m_fileName = HeaderParameter(line, "name");
          break;
        case PartKind::Message:
          break;
      }
    } else if (platform::StartsWithIgnoringAsciiCase(line, "CONTENT-TRANSFER-ENCODING:")) {
      SetTransferEncoding(platform::ToUpperAscii(Trim(AfterColon(line))));
    } else if (platform::StartsWithIgnoringAsciiCase(line, "CONTENT-DESCRIPTION:")) {
      m_description = Trim(AfterColon(line));
    } else if (platform::StartsWithIgnoringAsciiCase(line, "CONTENT-DISPOSITION:")) {
      m_disposition = platform::ToUpperAscii(Trim(TextBefore(AfterColon(line), ";")));
      fileNameParameter = HeaderParameter(line, "FileName");
    } else if (platform::StartsWithIgnoringAsciiCase(line, "CONTENT-ID:")) {
      m_contentId = Trim(AfterColon(line));
    }
  }
  // A Content-Disposition file name wins over a Content-Type name, whichever line comes first.
  if (!fileNameParameter.empty()) {
    m_fileName = std::move(fileNameParameter);
  }
  // Encoded words are decoded before the path is cut, so separators that appear only after
  // decoding count too.
  m_fileName = LastPathComponent(DecodeInlineWords(m_fileName, m_outputCharset));
}

std::string TMimePart::TransferDecoded() const {
  switch (m_encodingKind) {
    case TransferEncodingKind::QuotedPrintable:
      return DecodeQpText(m_bodyLines.JoinedWith("\r\n"));
    case TransferEncodingKind::Base64: {
      // Line ends are outside the alphabet, so the lines decode as the joined body would.
      std::size_t total = 0;
      for (std::string_view line : m_bodyLines) {
        total += line.size();
      }
      std::string bytes;
      // Every 4 characters give at most 3 bytes, so 76 characters reserve 60.
      bytes.reserve(total / 4 * 3 + 3);
      Base64Decoder decoder(bytes);
      for (std::string_view line : m_bodyLines) {
        decoder.Add(line);
      }
      decoder.Finish();
      return bytes;
    }
    case TransferEncodingKind::Uu:
    case TransferEncodingKind::Xx: {
      const bool uu = m_encodingKind == TransferEncodingKind::Uu;
      std::string bytes;
      for (std::string_view line : m_bodyLines) {
        bytes += uu ? DecodeUuLine(line) : DecodeXxLine(line);
      }
      return bytes;
    }
    case TransferEncodingKind::SevenBit:
    case TransferEncodingKind::EightBit:
      break;
  }
  return m_bodyLines.JoinedWith("\r\n");
}

// Non-text parts keep their transfer-decoded bytes; the subtype is compared upper-cased.
void TMimePart::DecodePart() {
  m_decodedContent.clear();
  std::string content = TransferDecoded();
  if (m_kind == PartKind::Text &&
      (platform::ToUpperAscii(m_subType) != "HTML" || !detail::HtmlDeclaresCharset(content))) {
    content = ConvertText(content, m_charset, m_outputCharset);
  }
  m_decodedContent = std::move(content);
}

void TMimePart::WalkParts() {
  WalkParts(0);
}

// The handler is copied into each child before its walk, so the whole subtree sees it even when
// only the root was given one.
void TMimePart::WalkParts(int depth) {
  if (!m_onWalkPart) {
    return;
  }
  m_onWalkPart(*this, depth);
  for (auto& sub : m_subParts) {
    sub->m_onWalkPart = m_onWalkPart;
    sub->WalkParts(depth + 1);
  }
}

// Matching is by case-insensitive prefix; anything else, such as IMAGE or an empty string, is
// Binary.
void TMimePart::SetPrimaryType(std::string_view text) {
  m_primaryType = text;
  m_kind = PartKind::Binary;
  if (platform::StartsWithIgnoringAsciiCase(text, "TEXT")) {
    m_kind = PartKind::Text;
  } else if (platform::StartsWithIgnoringAsciiCase(text, "MULTIPART")) {
    m_kind = PartKind::Multipart;
  } else if (platform::StartsWithIgnoringAsciiCase(text, "MESSAGE")) {
    m_kind = PartKind::Message;
  }
}

// Unrecognised names such as 7BIT or BINARY fall back to SevenBit, whose body is the lines
// rejoined unchanged.
void TMimePart::SetTransferEncoding(std::string_view text) {
  m_transferEncoding = text;
  m_encodingKind = TransferEncodingKind::SevenBit;
  if (platform::StartsWithIgnoringAsciiCase(text, "8BIT")) {
    m_encodingKind = TransferEncodingKind::EightBit;
  } else if (platform::StartsWithIgnoringAsciiCase(text, "QUOTED-PRINTABLE")) {
    m_encodingKind = TransferEncodingKind::QuotedPrintable;
  } else if (platform::StartsWithIgnoringAsciiCase(text, "BASE64")) {
    m_encodingKind = TransferEncodingKind::Base64;
  } else if (platform::StartsWithIgnoringAsciiCase(text, "X-UU")) {
    m_encodingKind = TransferEncodingKind::Uu;
  } else if (platform::StartsWithIgnoringAsciiCase(text, "X-XX")) {
    m_encodingKind = TransferEncodingKind::Xx;
  }
}

void TMimePart::SetCharsetName(std::string_view text) {
  if (text.empty()) {
    return;
  }
  m_charsetName = text;
  m_charset = CharsetFromName(text);
}

}  // namespace qlx::mime
