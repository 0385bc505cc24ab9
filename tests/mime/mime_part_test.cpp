/*
 * Tests TMimePart on its own, without a message. Text is split into SourceLines, and SplitParts
 * then parses header fields, classifies the part and splits multipart and message bodies into
 * sub-parts. Other tests cover header parameters, including the RFC 2231 forms, transfer decoding
 * with charset conversion through DecodePart, charset detection inside HTML, and the pre-order
 * walk of WalkParts. The fixture pins the system code page to 1252, which is why parts without a
 * charset report WINDOWS-1252.
 */
#include "mime/mime_part.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"

namespace qlx::mime {
namespace {

using Lines = std::vector<std::string>;

// Parts take their default and output charsets from the system code page; pin it.
class MimePartTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetSystemCodePage(1252); }
  // This restores the global state: code page 0, and iconv switched back on, since one test turns
  // it off and later tests would otherwise run without it.
  void TearDown() override {
    platform::SetSystemCodePage(0);
    SetIconvEnabled(true);
  }

  // SourceLines must be filled before SplitParts, which reads them. The inputs use both LF and CR
  // LF line ends.
  static void Split(TMimePart& part, std::string text) {
    part.SourceLines() = LineList::FromText(std::move(text));
    part.SplitParts();
  }
};

TEST_F(MimePartTest, PartWithoutContentTypeIsPlainTextInTheSystemCharset) {
  TMimePart part;
  // The header ends at the first blank line. The later blank line belongs to the body and shows up
  // as an empty entry.
  Split(part, "Subject: hi\r\nX-A: b\r\n\r\nline 1\r\n\r\nline 3\r\n");
  EXPECT_EQ(part.PrimaryType(), "text");
  EXPECT_EQ(part.Kind(), PartKind::Text);
  EXPECT_EQ(part.SubType(), "plain");
  // With no Content-Type, the charset falls back to the system code page pinned in SetUp.
  EXPECT_EQ(part.CharsetName(), "WINDOWS-1252");
  EXPECT_EQ(part.Charset(), kCharsetWindows1252);
  // A part without Content-Transfer-Encoding reports 8BIT.
  EXPECT_EQ(part.TransferEncoding(), "8BIT");
  EXPECT_EQ(part.EncodingKind(), TransferEncodingKind::EightBit);
  EXPECT_EQ(part.HeaderLines().ToVector(), (Lines{"Subject: hi", "X-A: b"}));
  EXPECT_EQ(part.BodyLines().ToVector(), (Lines{"line 1", "", "line 3"}));
  EXPECT_EQ(part.SubPartCount(), 0);
}

// One splitting scenario, with the expected body lines of each sub-part and of the container
// itself.
struct SplitCase {
  std::string name;
  std::string text;
  std::vector<Lines> subBodies;  // BodyLines of each sub-part
  Lines body;                    // BodyLines of the container
};

TEST_F(MimePartTest, MultipartSplitting) {
  const std::string head = "Content-Type: multipart/mixed; boundary=\"XyZ\"\n\n";
  // A line that starts with --XyZ ends a part, even with text after it. --XyZ-- closes only when
  // nothing but the line end follows, so "--XyZ-- " opens another part. Text before the first
  // delimiter is dropped, text after the closing one becomes the container's body, and the
  // boundary is matched case-sensitively, so --abc stays body text.
  const std::vector<SplitCase> cases = {
      {"two parts, epilogue in the container body",
       head + "preamble\n--XyZ\n\none\n--XyZ\n\ntwo\n--XyZ--\nepilogue\n",
       {{"one"}, {"two"}},
       {"epilogue"}},
      {"boundary never occurs: one empty part", head + "a\nb\n", {{}}, {}},
      {"opening delimiter with trailing white space",
       head + "--XyZ \t\n\none\n--XyZ--\n",
       {{"one"}},
       {}},
      {"closing delimiter with trailing space is no end",
       head + "--XyZ\n\none\n--XyZ-- \n\nafter\n",
       {{"one"}, {"after"}},
       {}},
      {"a line that only begins with the delimiter ends a part",
       head + "--XyZ\n\none\n--XyZ-x\n\ntwo\n--XyZ--\n",
       {{"one"}, {"two"}},
       {}},
      {"last part without closing delimiter",
       head + "--XyZ\n\none\n--XyZ\n\ntwo\n",
       {{"one"}, {"two"}},
       {}},
      {"delimiter as the very last line", head + "--XyZ\n\none\n--XyZ\n", {{"one"}}, {}},
      {"boundary parameter name in any case, value case kept",
       "Content-Type: Multipart/Alternative; BOUNDARY=AbC\n\n--AbC\n\none\n--abc\n--AbC--\n",
       {{"one", "--abc"}},
       {}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMimePart part;
    Split(part, c.text);
    // "Multipart" in any case still makes a Multipart kind.
    EXPECT_EQ(part.Kind(), PartKind::Multipart);
    // ASSERT stops this case before SubPart(i) could index past subBodies.
    ASSERT_EQ(part.SubPartCount(), static_cast<int>(c.subBodies.size()));
    for (int i = 0; i < part.SubPartCount(); ++i) {
      EXPECT_EQ(part.SubPart(i)->BodyLines().ToVector(), c.subBodies[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(part.BodyLines().ToVector(), c.body);
  }
}

// A multipart whose closing delimiter never comes was cut off; the flag reaches the root
// from any depth and goes with Clear().
TEST_F(MimePartTest, EndsEarlyWhenAClosingDelimiterIsMissing) {
  const std::string head = "Content-Type: multipart/mixed; boundary=\"XyZ\"\n\n";
  const std::string inner = "Content-Type: multipart/alternative; boundary=in\n\n";
  // A part ends early when its closing delimiter is missing, or when that is true of any nested
  // multipart, including one inside a message/rfc822 part. A part that is not a multipart never
  // ends early.
  const struct {
    const char* name;
    std::string text;
    bool endsEarly;
  } cases[] = {
      {"closed", head + "--XyZ\n\none\n--XyZ--\n", false},
      {"closed, epilogue after", head + "--XyZ\n\none\n--XyZ--\nepilogue\n", false},
      {"closed, white space after", head + "--XyZ\n\none\n--XyZ-- \t\nepilogue\n", false},
      {"not a multipart", "Subject: x\n\n--XyZ\n", false},
      {"cut inside the last part", head + "--XyZ\n\none\n--XyZ\n\ntw", true},
      {"cut after a delimiter", head + "--XyZ\n\none\n--XyZ\n", true},
      {"boundary never occurs", head + "a\nb\n", true},
      {"inner cut, outer closed", head + "--XyZ\n" + inner + "--in\n\nx\n--XyZ--\n", true},
      {"inner and outer closed", head + "--XyZ\n" + inner + "--in\n\nx\n--in--\n--XyZ--\n", false},
      {"embedded message cut", "Content-Type: message/rfc822\n\n" + head + "--XyZ\n\nforwarded\n",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMimePart part;
    Split(part, c.text);
    EXPECT_EQ(part.EndsEarly(), c.endsEarly);
    // Clear resets the flag even though the source lines stay.
    part.Clear();
    EXPECT_FALSE(part.EndsEarly());
  }
}

TEST_F(MimePartTest, EmptyPartOfAMultipartWithoutBoundaryIsPlainText) {
  TMimePart part;
  // The boundary "none" never appears, so the whole body yields one sub-part with no lines.
  Split(part, "Content-Type: multipart/mixed; boundary=none\n\nno delimiter here\n");
  ASSERT_EQ(part.SubPartCount(), 1);
  EXPECT_EQ(part.SubPart(0)->Kind(), PartKind::Text);
  EXPECT_EQ(part.SubPart(0)->SubType(), "plain");
  // The sub-part has no source lines, so it takes the defaults of a part without headers:
  // text/plain.
  EXPECT_TRUE(part.SubPart(0)->SourceLines().empty());
}

TEST_F(MimePartTest, NestedMultipartAndEmbeddedMessage) {
  TMimePart part;
  // Inside the message/rfc822 part, whitespace-only lines come before the embedded header, and
  // several lines carry trailing spaces.
  Split(part,
        "Content-Type: multipart/mixed; boundary=outer\n"
        "\n"
        "--outer\n"
        "Content-Type: multipart/alternative; boundary=inner\n"
        "\n"
        "--inner\n"
        "Content-Type: text/plain\n"
        "\n"
        "plain\n"
        "--inner\n"
        "Content-Type: text/html\n"
        "\n"
        "<p>html</p>\n"
        "--inner--\n"
        "--outer\n"
        "Content-Type: message/rfc822\n"
        "\n"
        "  \n"
        "\t\n"
        "Subject: inner  \n"
        "Content-Type: text/plain; charset=utf-8\n"
        "\n"
        "body with trailing space   \n"
        "--outer--\n");
  ASSERT_EQ(part.SubPartCount(), 2);
  const TMimePart& alternative = *part.SubPart(0);
  ASSERT_EQ(alternative.SubPartCount(), 2);
  EXPECT_EQ(alternative.SubPart(0)->BodyLines().ToVector(), Lines{"plain"});
  // A subtype read from Content-Type comes back upper case, unlike the lower-case "plain" default.
  EXPECT_EQ(alternative.SubPart(1)->SubType(), "HTML");
  const TMimePart& message = *part.SubPart(1);
  EXPECT_EQ(message.Kind(), PartKind::Message);
  // A message part keeps no body of its own; the embedded message becomes its only sub-part.
  EXPECT_TRUE(message.BodyLines().empty());
  ASSERT_EQ(message.SubPartCount(), 1);
  const TMimePart& embedded = *message.SubPart(0);
  // The whitespace-only lines before Subject are not part of the embedded header, and trailing
  // spaces are trimmed from header lines.
  EXPECT_EQ(embedded.HeaderLines().ToVector(),
            (Lines{"Subject: inner", "Content-Type: text/plain; charset=utf-8"}));
  EXPECT_EQ(embedded.Charset(), kCharsetUtf8);
  // Body lines lose their trailing spaces as well.
  EXPECT_EQ(embedded.BodyLines().ToVector(), Lines{"body with trailing space"});
  EXPECT_EQ(embedded.SubPartCount(), 0);
}

TEST_F(MimePartTest, SubPartsInheritTheDefaultCharset) {
  TMimePart part;
  // The default charset name is set before splitting so that SplitParts hands it down to each
  // sub-part it creates.
  part.SetDefaultCharsetName("ISO-8859-2");
  Split(part, "Content-Type: multipart/mixed; boundary=b\n\n--b\n\ntext\n--b--\n");
  ASSERT_EQ(part.SubPartCount(), 1);
  EXPECT_EQ(part.SubPart(0)->CharsetName(), "ISO-8859-2");
  EXPECT_EQ(part.SubPart(0)->Charset(), kCharsetIso88592);
  // An index outside 0 to SubPartCount() - 1, on either side, returns nullptr instead of failing.
  EXPECT_EQ(part.SubPart(1), nullptr);
  EXPECT_EQ(part.SubPart(-1), nullptr);
}

// Expected header-derived fields for one set of header lines; an empty string means the field
// stays empty.
struct HeaderCase {
  Lines header;
  std::string primaryType;
  std::string subType;
  std::string charsetName;
  std::string fileName;
  std::string disposition;
};

TEST_F(MimePartTest, HeaderFields) {
  // An empty quoted charset falls back to the system one. The Content-Disposition filename wins
  // over the Content-Type name, and message parts ignore the name. A backslash path is cut to its
  // last component, while a forward-slash path is kept whole. An encoded word is converted to the
  // default output charset. A second Content-Type replaces the type but keeps the first one's
  // charset.
  const std::vector<HeaderCase> cases = {
      {{"Content-Type: text/plain; charset=iso-8859-1"}, "TEXT", "PLAIN", "ISO-8859-1", "", ""},
      {{"Content-Type: text/plain; charset=\"utf-8\""}, "TEXT", "PLAIN", "UTF-8", "", ""},
      {{"Content-Type: text/plain; charset=\"\""}, "TEXT", "PLAIN", "WINDOWS-1252", "", ""},
      {{"content-type: TEXT"}, "TEXT", "", "WINDOWS-1252", "", ""},
      {{"Content-Type: application/pdf; name=\"other.pdf\"",
        "Content-Disposition: attachment; filename=\"report.pdf\""},
       "APPLICATION",
       "PDF",
       "WINDOWS-1252",
       "report.pdf",
       "ATTACHMENT"},
      {{"Content-Type: image/png; name=\"logo.png\""},
       "IMAGE",
       "PNG",
       "WINDOWS-1252",
       "logo.png",
       ""},
      {{"Content-Type: text/plain; name=\"notes.txt\"; charset=us-ascii",
        "Content-Disposition: inline"},
       "TEXT",
       "PLAIN",
       "US-ASCII",
       "notes.txt",
       "INLINE"},
      {{"Content-Type: message/rfc822; name=\"ignored.eml\""},
       "MESSAGE",
       "RFC822",
       "WINDOWS-1252",
       "",
       ""},
      {{"Content-Disposition: attachment; filename=\"C:\\temp\\a.txt\""},
       "text",
       "plain",
       "WINDOWS-1252",
       "a.txt",
       "ATTACHMENT"},
      {{"Content-Disposition: attachment; filename=\"dir/../a.txt\""},
       "text",
       "plain",
       "WINDOWS-1252",
       "dir/../a.txt",
       "ATTACHMENT"},
      {{"Content-Disposition: attachment; filename=\"=?UTF-8?B?w6QucGRm?=\""},
       "text",
       "plain",
       "WINDOWS-1252",
       "\xE4.pdf",
       "ATTACHMENT"},
      {{"Content-Type: text/plain; charset=utf-8", "Content-Type: image/gif"},
       "IMAGE",
       "GIF",
       "UTF-8",
       "",
       ""},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.header.front());
    std::string text;
    for (const std::string& line : c.header) {
      // Header lines are joined with CR LF, and a blank line plus one body line follow, so
      // SplitParts sees a complete part.
      text += line + "\r\n";
    }
    TMimePart part;
    Split(part, text + "\r\nbody\r\n");
    EXPECT_EQ(part.PrimaryType(), c.primaryType);
    EXPECT_EQ(part.SubType(), c.subType);
    EXPECT_EQ(part.CharsetName(), c.charsetName);
    EXPECT_EQ(part.FileName(), c.fileName);
    EXPECT_EQ(part.Disposition(), c.disposition);
  }
}

// Content-ID and Content-Description lose their surrounding spaces but keep the angle brackets.
// The encoding name read from the header is upper-cased.
TEST_F(MimePartTest, IdDescriptionAndTransferEncoding) {
  TMimePart part;
  Split(part,
        "Content-ID:  <part1.abc>  \n"
        "Content-Description:  Quarterly Report \n"
        "Content-Transfer-Encoding: base64\n"
        "\n");
  EXPECT_EQ(part.ContentId(), "<part1.abc>");
  EXPECT_EQ(part.FileName(), "");
  EXPECT_EQ(part.Description(), "Quarterly Report");
  EXPECT_EQ(part.TransferEncoding(), "BASE64");
}

// One part is reused across the cases, because each setter recomputes the kind from the new value
// alone.
TEST_F(MimePartTest, ClassificationOfTypesAndEncodings) {
  TMimePart part;
  // Case does not matter, and "TEXTUAL" also counts as Text. An empty or unknown primary type is
  // Binary.
  const std::vector<std::pair<std::string, PartKind>> kinds = {
      {"text", PartKind::Text},           {"TEXTUAL", PartKind::Text},
      {"multipart", PartKind::Multipart}, {"Message", PartKind::Message},
      {"image", PartKind::Binary},        {"", PartKind::Binary},
  };
  for (const auto& [type, kind] : kinds) {
    part.SetPrimaryType(type);
    EXPECT_EQ(part.Kind(), kind) << type;
  }
  // BINARY and unknown names such as gzip both map to SevenBit. The setter keeps the name exactly
  // as given, unlike header parsing.
  const std::vector<std::pair<std::string, TransferEncodingKind>> encodings = {
      {"7BIT", TransferEncodingKind::SevenBit},
      {"BINARY", TransferEncodingKind::SevenBit},
      {"8bit", TransferEncodingKind::EightBit},
      {"QUOTED-PRINTABLE", TransferEncodingKind::QuotedPrintable},
      {"base64", TransferEncodingKind::Base64},
      {"X-UUENCODE", TransferEncodingKind::Uu},
      {"x-xxencode", TransferEncodingKind::Xx},
      {"gzip", TransferEncodingKind::SevenBit},
  };
  for (const auto& [name, kind] : encodings) {
    part.SetTransferEncoding(name);
    EXPECT_EQ(part.EncodingKind(), kind) << name;
    EXPECT_EQ(part.TransferEncoding(), name);
  }
  part.SetCharsetName("koi8-r");
  // An empty charset name is ignored, so the earlier koi8-r and its id stay.
  part.SetCharsetName("");
  EXPECT_EQ(part.CharsetName(), "koi8-r");
  EXPECT_EQ(part.Charset(), kCharsetKoi8R);
}

TEST_F(MimePartTest, Unquote) {
  // Quotes are dropped wherever they occur, and an unmatched opening quote simply disappears. A
  // doubled quote gives one literal quote only inside a quoted stretch: "a""b" becomes a"b, but
  // x"" becomes x.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\"a b\"", "a b"}, {"\"a\"\"b\"", "a\"b"}, {"abc", "abc"},     {"", ""},
      {"\"\"", ""},       {"a\"b\"c", "abc"},     {"\"open", "open"}, {"x\"\"", "x"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(TMimePart::Unquote(text, '"'), expected) << text;
  }
}

// One HeaderParameter lookup: the header value, the parameter name, the part's output charset and
// the expected result.
struct ParameterCase {
  std::string value;
  std::string name;
  CharsetId output;
  std::string expected;
};

TEST_F(MimePartTest, HeaderParameterPlainAndRfc2231) {
  // Names match in any case, with spaces allowed around '='. "names" is not taken for "name", and
  // a semicolon inside quotes does not end the value. A bare "name" with no value yields empty
  // even when a later one has a value.
  const std::vector<ParameterCase> cases = {
      {"attachment; filename=\"report.pdf\"", "FileName", kCharsetUtf8, "report.pdf"},
      {"attachment; FILENAME = report.pdf ", "filename", kCharsetUtf8, "report.pdf"},
      {"text/plain; names=\"x\"; name=\"y\"", "name", kCharsetUtf8, "y"},
      {"text/plain; names=\"x\"", "name", kCharsetUtf8, ""},
      {"a; name=\"semi;colon\"", "name", kCharsetUtf8, "semi;colon"},
      {"a; name; name=\"late\"", "name", kCharsetUtf8, ""},
      {"a; other=1", "name", kCharsetUtf8, ""},
      // The RFC 2231 forms, used only without a plain parameter.
      {"attachment; filename*=UTF-8''%C3%A4.pdf", "filename", kCharsetUtf8, "\xC3\xA4.pdf"},
      {"attachment; filename*=UTF-8''%C3%A4.pdf", "filename", kCharsetWindows1252, "\xE4.pdf"},
      {"attachment; filename*=iso-8859-1'de'%E4", "filename", kCharsetUtf8, "\xC3\xA4"},
      {"attachment; filename=\"plain.pdf\"; filename*=UTF-8''x.pdf", "filename", kCharsetUtf8,
       "plain.pdf"},
      {"attachment; filename*0*=UTF-8''%C3%A4; filename*1=\"-b.pdf\"", "filename", kCharsetUtf8,
       "\xC3\xA4-b.pdf"},
      {"a; name*1=\"b\"; name*0=\"a\"; name*2*=%63", "name", kCharsetUtf8, "abc"},
      {"a; name*0=a; name*2=c", "name", kCharsetUtf8, "a"},
      {"a; name*1=b", "name", kCharsetUtf8, ""},
      {"a; title*=us-ascii'en-us'This%20is%20%2A%2A%2Afun%2A%2A%2A", "title", kCharsetUtf8,
       "This is ***fun***"},
      {"a; name*=abc%41%G1%4", "name", kCharsetUtf8, "abcA%G1%4"},
      {"a; filename*=UTF-8''x.pdf", "name", kCharsetUtf8, ""},
      {"a; name*x=1; name*=''ok", "name", kCharsetUtf8, "ok"},
  };
  for (const ParameterCase& c : cases) {
    SCOPED_TRACE(c.value + " / " + c.name);
    TMimePart part;
    // A fresh part per case, so each case sets only its own output charset for the conversion of
    // charset-tagged values.
    part.SetOutputCharset(c.output);
    EXPECT_EQ(part.HeaderParameter(c.value, c.name), c.expected);
  }
}

TEST_F(MimePartTest, Rfc2231FileNameReachesTheFileName) {
  TMimePart part;
  // The folded continuation lines of Content-Disposition are unfolded before the parameter is
  // read. The two pieces are then joined and converted to the default output charset,
  // Windows-1252.
  Split(part,
        "Content-Type: application/octet-stream\n"
        "Content-Disposition: attachment;\n"
        " filename*0*=UTF-8''%E2%82%AC%20;\n"
        " filename*1*=report.pdf\n"
        "\n");
  EXPECT_EQ(part.FileName(), "\x80 report.pdf");  // the euro sign in Windows-1252
}

// One DecodePart scenario: the part text, the output charset, and the expected DecodedContent.
struct DecodeCase {
  std::string name;
  std::string text;
  CharsetId output;
  std::string decoded;
};

TEST_F(MimePartTest, DecodePartTransferDecodingAndConversion) {
  const std::string qpLatin1 =
      "Content-Type: text/plain; charset=iso-8859-1\n"
      "Content-Transfer-Encoding: quoted-printable\n\n";
  // Quoted-printable "=" at a line end joins lines, and every decoded text line ends in CR LF.
  // Base64 lines are joined without line breaks, and uuencode drops its begin and end lines. An
  // unknown encoding passes through unchanged. When the output equals the part charset, even
  // invalid bytes are kept, and an empty body gives an empty string rather than a lone CR LF.
  const std::vector<DecodeCase> cases = {
      {"quoted-printable converted", qpLatin1 + "Gr=FC=DFe=\nn\nx\n", kCharsetUtf8,
       "Gr\xC3\xBC\xC3\x9F"
       "en\r\nx\r\n"},
      {"plain body joined with CR LF after every line", "\nline 1\n\nline 3", kCharsetWindows1252,
       "line 1\r\n\r\nline 3\r\n"},
      {"base64 binary, no conversion",
       "Content-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n\nQUJD\nREVG\n",
       kCharsetUtf8, "ABCDEF"},
      {"uuencode per line",
       "Content-Type: application/octet-stream\nContent-Transfer-Encoding: x-uuencode\n\n"
       "begin 644 file.txt\n#86)C\n`\nend\n",
       kCharsetUtf8, "abc"},
      {"unknown encoding is not decoded",
       "Content-Type: application/octet-stream\nContent-Transfer-Encoding: x-gzip\n\nQUJD\n",
       kCharsetUtf8, "QUJD\r\n"},
      {"output equal to the charset keeps the bytes",
       "Content-Type: text/plain; charset=utf-8\n\n\xC3\xA9\xFF\n", kCharsetUtf8,
       "\xC3\xA9\xFF\r\n"},
      {"no body", "Content-Type: text/plain\n\n", kCharsetUtf8, ""},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMimePart part;
    Split(part, c.text);
    // The output charset is set after splitting and before the decode that uses it.
    part.SetOutputCharset(c.output);
    part.DecodePart();
    EXPECT_EQ(part.DecodedContent(), c.decoded);
  }
}

TEST_F(MimePartTest, Utf8TextToUtf16WithoutIconvIsLatin1WithUnderscores) {
  // With iconv off, UTF-8 to UTF-16 falls back to single Latin-1 bytes, with '_' for each
  // character outside that range, so the two characters give one byte and one underscore.
  SetIconvEnabled(false);
  TMimePart part;
  Split(part, "Content-Type: text/plain; charset=utf-8\n\n\xC3\xA9\xE2\x82\xAC\n");
  part.SetOutputCharset(kCharsetUtf16);
  part.DecodePart();
  EXPECT_EQ(part.DecodedContent(), "\xE9_\r\n");
  // TransferDecoded keeps the bytes as they were before any charset conversion.
  EXPECT_EQ(part.TransferDecoded(), "\xC3\xA9\xE2\x82\xAC\r\n");
}

struct HtmlCase {
  std::string name;
  std::string html;
  bool keepsBytes;
};

// An http-equiv declaration counts only inside the head or within the first 2048 bytes, and only
// with double-quoted or unquoted values. A meta charset counts anywhere in the head, in either
// quote style or unquoted, with spaces around '='. An empty value, a charset inside content, or a
// different element such as metadata does not count.
TEST_F(MimePartTest, HtmlThatDeclaresItsCharsetKeepsItsBytes) {
  const std::string body = "<p>\xE9</p>";
  const std::vector<HtmlCase> cases = {
      {"http-equiv in the head",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
       "charset=iso-8859-1\"></head><body>" +
           body + "</body></html>",
       true},
      {"http-equiv in single quotes is no declaration",
       "<html><head><meta http-equiv='Content-Type' content='text/html; "
       "charset=iso-8859-1'></head><body>" +
           body + "</body></html>",
       false},
      {"http-equiv upper case without head tags in the first 2048 bytes",
       "<META HTTP-EQUIV=Content-Type CONTENT=\"text/html\">" + body, true},
      {"http-equiv only after the first 2048 bytes and outside the head",
       "<html><head></head><body>" + std::string(3000, 'x') +
           "<meta http-equiv=\"Content-Type\" content=\"text/html\">" + body,
       false},
      {"HTML5 meta charset in the head",
       "<html><head><meta charset=\"utf-8\"><title>t</title></head><body>" + body + "</body>",
       true},
      {"HTML5 meta charset unquoted, after another attribute",
       "<html><head><meta name=x charset=utf-8 /></head>" + body, true},
      {"HTML5 meta charset in a long head",
       "<html><head><title>" + std::string(3000, 't') + "</title><META\tCharset = 'utf-8'>" +
           "</head>" + body,
       true},
      {"charset only inside a content attribute",
       "<html><head><meta content=\"charset=utf-8\"></head>" + body, false},
      {"empty charset attribute", "<html><head><meta charset=\"\"></head>" + body, false},
      {"other element", "<html><head><metadata charset=utf-8></head>" + body, false},
      {"no declaration", "<html><head><title>t</title></head>" + body, false},
  };
  for (const HtmlCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMimePart part;
    Split(part, "Content-Type: text/html; charset=iso-8859-1\n\n" + c.html);
    part.SetOutputCharset(kCharsetUtf8);
    part.DecodePart();
    // A declared body comes back as its original bytes plus CR LF. Otherwise the ISO-8859-1 byte
    // must show up converted to UTF-8.
    const std::string kept = c.html + "\r\n";
    if (c.keepsBytes) {
      EXPECT_TRUE(part.DecodedContent() == kept);
    } else {
      EXPECT_NE(part.DecodedContent().find("\xC3\xA9"), std::string::npos);
    }
  }
}

// WalkParts visits a part before its children, with depth 0 at the part it starts from.
TEST_F(MimePartTest, WalkPartsVisitsInPreOrderWithDepth) {
  TMimePart root;
  Split(root,
        "Content-Type: multipart/mixed; boundary=a\n\n"
        "--a\nContent-Type: multipart/alternative; boundary=b\n\n"
        "--b\nContent-Type: text/plain\n\nx\n--b\nContent-Type: text/html\n\ny\n--b--\n"
        "--a\nContent-Type: image/png\n\nz\n--a--\n");
  std::vector<std::pair<std::string, int>> visited;
  root.SetOnWalkPart(
      [&visited](TMimePart& part, int depth) { visited.emplace_back(part.SubType(), depth); });
  root.WalkParts();
  const std::vector<std::pair<std::string, int>> expected = {
      {"MIXED", 0}, {"ALTERNATIVE", 1}, {"PLAIN", 2}, {"HTML", 2}, {"PNG", 1}};
  EXPECT_EQ(visited, expected);
  // The handler was set on the root after splitting, yet sub-part 1 holds it after the walk, so
  // the walk passes it down.
  EXPECT_TRUE(root.SubPart(1)->OnWalkPart());
}

// Only the handler of the part where the walk starts matters; a handler set on a sub-part alone is
// never called.
TEST_F(MimePartTest, WalkPartsWithoutHandlerVisitsNothing) {
  TMimePart root;
  Split(root, "Content-Type: multipart/mixed; boundary=a\n\n--a\n\nx\n--a--\n");
  int calls = 0;
  root.SubPart(0)->SetOnWalkPart([&calls](TMimePart&, int) { ++calls; });
  root.WalkParts();
  EXPECT_EQ(calls, 0);
}

// Clear resets the parsed fields, sub-parts, decoded content, charset and output charset. It keeps
// the source lines, the default charset name and the walk handler.
TEST_F(MimePartTest, ClearKeepsSourceLinesDefaultsAndHandler) {
  TMimePart part;
  part.SetDefaultCharsetName("UTF-8");
  part.SetOnWalkPart([](TMimePart&, int) {});
  Split(part, "Content-Type: multipart/mixed; boundary=a\n\n--a\n\nx\n--a--\n");
  part.SetOutputCharset(kCharsetUtf16);
  part.DecodePart();
  part.Clear();
  EXPECT_EQ(part.SubPartCount(), 0);
  EXPECT_EQ(part.PrimaryType(), "");
  EXPECT_EQ(part.Kind(), PartKind::Text);
  EXPECT_EQ(part.Charset(), 0);
  // The output charset goes back to the system default, not to the UTF-16 set before Clear.
  EXPECT_EQ(part.OutputCharset(), kCharsetWindows1252);
  EXPECT_TRUE(part.HeaderLines().empty());
  EXPECT_TRUE(part.DecodedContent().empty());
  // All 6 source lines remain, so SplitParts could rebuild the tree without refilling them.
  EXPECT_EQ(part.SourceLines().size(), 6u);
  EXPECT_EQ(part.DefaultCharsetName(), "UTF-8");
  EXPECT_TRUE(part.OnWalkPart());
}

}  // namespace
}  // namespace qlx::mime
