#pragma once

// One node of a message's MIME structure: the whole message, a container (multipart or an
// embedded message) or a leaf (a text body, an image, an attachment).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mime/charsets.h"
#include "mime/line_list.h"

namespace qlx::mime {

enum class PartKind : std::uint8_t { Text = 0, Multipart = 1, Message = 2, Binary = 3 };

enum class TransferEncodingKind : std::uint8_t {
  SevenBit = 0,
  EightBit = 1,
  QuotedPrintable = 2,
  Base64 = 3,
  Uu = 4,
  Xx = 5,
};

class TMimePart {
 public:
  /// Called by WalkParts for every part, with its depth below the part the walk started at.
  using WalkPartHandler = std::function<void(TMimePart& part, int depth)>;

  /// Parts nested deeper than this below the root are not split further: their remaining
  /// lines become their body. Splitting costs one pass over a part's lines per level above
  /// it, so hostile nesting must be cut off; real mail, even a long chain of forwarded
  /// messages, stays far below it.
  static constexpr int kMaxNestingDepth = 64;

  TMimePart();
  ~TMimePart();
  TMimePart(const TMimePart&) = delete;
  TMimePart& operator=(const TMimePart&) = delete;

  /// Empties the decoded fields and frees all sub-parts; SourceLines, DefaultCharsetName
  /// and OnWalkPart stay.
  void Clear();

  int SubPartCount() const { return static_cast<int>(m_subParts.size()); }
  /// The i-th sub-part, or nullptr when i is out of range.
  TMimePart* SubPart(int index);
  const TMimePart* SubPart(int index) const;
  /// A new last sub-part that inherits DefaultCharsetName.
  TMimePart& AppendSubPart();

  /// Parses SourceLines into HeaderLines, the header fields, BodyLines and the sub-parts.
  void SplitParts();
  /// Sets the header fields from HeaderLines.
  void DecodePartHeader();
  /// Fills DecodedContent from BodyLines: transfer decoding, then for text parts the
  /// conversion into OutputCharset (an HTML part that declares its charset keeps its bytes).
  void DecodePart();
  /// BodyLines after transfer decoding only.
  std::string TransferDecoded() const;
  /// True when this part or one below it is a multipart whose closing delimiter never
  /// came: the message was cut off. Its parts are still split as far as the lines go.
  bool EndsEarly() const;
  /// Calls OnWalkPart for this part, then for each sub-part and its subtree in order.
  /// Nothing happens when OnWalkPart is empty.
  void WalkParts();

  void SetPrimaryType(std::string_view text);
  void SetTransferEncoding(std::string_view text);
  /// Empty text changes nothing.
  void SetCharsetName(std::string_view text);
  void SetOutputCharset(CharsetId charset) { m_outputCharset = charset; }
  void SetDefaultCharsetName(std::string name) { m_defaultCharsetName = std::move(name); }
  void SetOnWalkPart(WalkPartHandler handler) { m_onWalkPart = std::move(handler); }

  /// The value of parameter `name` (any letter case) in a header value such as
  /// ⟨attachment; filename="a.pdf"⟩, unquoted. Without a plain parameter, the RFC 2231
  /// form (name*=charset'lang'%XX, name*0*=, name*1=, ...) is assembled and converted from
  /// its charset into OutputCharset. Empty when there is neither.
  std::string HeaderParameter(std::string_view value, std::string_view name) const;
  /// Removes the `quote` characters of quoted stretches; a doubled quote inside a stretch
  /// stands for one.
  static std::string Unquote(std::string_view text, char quote);

  const std::string& PrimaryType() const { return m_primaryType; }
  PartKind Kind() const { return m_kind; }
  const std::string& SubType() const { return m_subType; }
  const std::string& TransferEncoding() const { return m_transferEncoding; }
  TransferEncodingKind EncodingKind() const { return m_encodingKind; }
  const std::string& DefaultCharsetName() const { return m_defaultCharsetName; }
  const std::string& CharsetName() const { return m_charsetName; }
  CharsetId Charset() const { return m_charset; }
  CharsetId OutputCharset() const { return m_outputCharset; }
  const std::string& Description() const { return m_description; }
  const std::string& Disposition() const { return m_disposition; }
  const std::string& ContentId() const { return m_contentId; }
  const std::string& Boundary() const { return m_boundary; }
  const std::string& FileName() const { return m_fileName; }
  LineList& SourceLines() { return m_sourceLines; }
  const LineList& SourceLines() const { return m_sourceLines; }
  const LineList& BodyLines() const { return m_bodyLines; }
  const LineList& HeaderLines() const { return m_headerLines; }
  const std::string& DecodedContent() const { return m_decodedContent; }
  /// Moves the result of the last DecodePart out, leaving DecodedContent empty, for a caller
  /// that is done with the part's content once it has it.
  std::string TakeDecodedContent() { return std::exchange(m_decodedContent, {}); }
  const WalkPartHandler& OnWalkPart() const { return m_onWalkPart; }

 private:
  void WalkParts(int depth);
  std::size_t SplitMultipart(std::size_t index);
  std::size_t SplitEmbeddedMessage(std::size_t index);
  std::string ExtendedParameter(std::string_view value, std::string_view name) const;

  std::string m_primaryType;
  PartKind m_kind = PartKind::Text;
  std::string m_subType;
  std::string m_transferEncoding;
  TransferEncodingKind m_encodingKind = TransferEncodingKind::SevenBit;
  std::string m_defaultCharsetName;
  std::string m_charsetName;
  CharsetId m_charset = 0;
  CharsetId m_outputCharset = 0;
  std::string m_description;
  std::string m_disposition;
  std::string m_contentId;
  std::string m_boundary;
  std::string m_fileName;
  LineList m_sourceLines;
  LineList m_bodyLines;
  LineList m_headerLines;
  std::string m_decodedContent;
  std::vector<std::unique_ptr<TMimePart>> m_subParts;
  WalkPartHandler m_onWalkPart;
  int m_depth = 0;          // nesting level below the root, see kMaxNestingDepth
  bool m_unclosed = false;  // a multipart whose lines ran out before its closing delimiter
};

}  // namespace qlx::mime
