/*
 * Tests that TMimeMessage turns a fixture file's lines into a parsed header and a part tree. Each
 * test loads a .eml file from the mime/messages test data folder through Load, which clears the
 * message, sets the header charset to UTF-8 and decodes. It then reads header fields or follows
 * SubPart paths into the tree. Parts are decoded only on demand, with DecodePart, after an output
 * charset is chosen. The fixture pins the system code page to 1252 and the time zone to UTC, so
 * unlabelled parts and rendered dates compare the same on every machine.
 */
#include "mime/message.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "part_tree.h"
#include "platform/codepage.h"
#include "zone_fixture.h"

namespace qlx::mime {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const fs::path kMessages = fs::path(QLX_TEST_DATA_DIR) / "mime" / "messages";

class MessageTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetSystemCodePage(1252); }
  // Code page 0 is set again on the way out, so later tests do not inherit 1252.
  void TearDown() override { platform::SetSystemCodePage(0); }

  // Clear comes first so that a reused message drops the previous header and tree. The header
  // charset is set before DecodeMessage so that it applies to this decode.
  static void Load(TMimeMessage& message, const std::string& name) {
    message.Clear();
    message.SourceLines() = LineList::FromFile((kMessages / name).string());
    message.Header().SetCharset(kCharsetUtf8);
    message.DecodeMessage();
  }

  // This member lives for the whole test, so Date().ToIsoString() renders in UTC and the literal
  // timestamps below hold.
  testing::ScopedTimeZone m_zone{testing::kUtc};
};

// Every fixture NAME.eml has its expected part tree in NAME.tree.
TEST_F(MessageTest, FixtureTreesMatchTheirDescriptions) {
  int fixtures = 0;
  // Directory order is unspecified, so each fixture is checked on its own and a SCOPED_TRACE names
  // the failing file.
  for (const auto& entry : fs::directory_iterator(kMessages)) {
    if (entry.path().extension() != ".eml") {
      continue;
    }
    SCOPED_TRACE(entry.path().filename().string());
    fs::path expected = entry.path();
    expected.replace_extension(".tree");
    // ASSERT ends the test at the first .eml that has no matching .tree file, instead of comparing
    // against nothing.
    ASSERT_TRUE(fs::exists(expected));
    TMimeMessage message;
    Load(message, entry.path().filename().string());
    EXPECT_EQ(testing::DescribeTree(message), testing::ReadTreeFile(expected));
    ++fixtures;
  }
  // This keeps an empty or misplaced data folder from letting the loop pass without checking
  // anything.
  EXPECT_GT(fixtures, 0);
}

TEST_F(MessageTest, ForwardedMessageHeaderAndAttachedParts) {
  TMimeMessage message;
  Load(message, "forwarded_message_rfc822.eml");
  const TMessageHeader& header = message.Header();
  EXPECT_EQ(header.From(), "Jane Roe <jane@example.org>");
  // Each address is its own entry, and the comma inside the quoted display name does not split it.
  EXPECT_EQ(header.To(), (Lines{"\"Doe, John\" <john@example.com>", "team@example.com"}));
  EXPECT_EQ(header.Cc(), Lines{"Ren\xC3\xA9"
                               "e Dubois <renee@example.fr>"});
  EXPECT_EQ(header.Date().ToIsoString(), "1994-11-15T06:12:31");
  EXPECT_EQ(header.Priority(), MessagePriority::High);
  EXPECT_EQ(header.ExtraHeaders(), Lines{});

  // The path root, then sub-part 1, then sub-part 0 reaches the forwarded message. Its HeaderLines
  // are indexed from 0, so index 2 is its third header line.
  TMimePart& inner = *message.RootPart().SubPart(1)->SubPart(0);
  EXPECT_EQ(inner.HeaderLines()[2], "Subject: Quarterly report");
  TMimePart& text = *inner.SubPart(0);
  // The output charset must be set before DecodePart, because DecodedContent holds the result of
  // that decode.
  text.SetOutputCharset(kCharsetUtf8);
  text.DecodePart();
  EXPECT_EQ(text.DecodedContent(), "Voil\xC3\xA0 le rapport.\r\n");
  TMimePart& pdf = *inner.SubPart(1);
  pdf.DecodePart();
  EXPECT_EQ(pdf.DecodedContent().substr(0, 8), "%PDF-1.4");
  // Text after the root's closing delimiter stays in the root's BodyLines as the epilogue.
  EXPECT_EQ(message.RootPart().BodyLines().ToVector(), Lines{"epilogue line"});
}

TEST_F(MessageTest, AlternativeBodiesAndInlineImages) {
  TMimeMessage message;
  Load(message, "alternative_with_inline_images.eml");
  // Encoded header text comes back in UTF-8, the header charset that Load set.
  EXPECT_EQ(message.Header().Subject(), "Your order has shipped \xF0\x9F\x93\xA6");
  EXPECT_EQ(message.Header().Received().size(), 1u);
  EXPECT_EQ(message.Header().ExtraHeaders(), Lines{"Return-Path: <news@shop.example>"});
  TMimePart& html = *message.RootPart().SubPart(0)->SubPart(1);
  html.SetOutputCharset(kCharsetWindows1252);
  html.DecodePart();
  // The body declares its charset with <meta charset>, so it keeps its UTF-8 bytes.
  EXPECT_NE(html.DecodedContent().find("Gr\xC3\xBC\xC3\x9F"
                                       "e"),
            std::string::npos);
  EXPECT_NE(html.DecodedContent().find("cid:track@shop.example"), std::string::npos);
  // The plain alternative has no in-body declaration, so the same word is converted to
  // Windows-1252 single bytes, unlike the HTML part.
  TMimePart& plain = *message.RootPart().SubPart(0)->SubPart(0);
  plain.SetOutputCharset(kCharsetWindows1252);
  plain.DecodePart();
  EXPECT_NE(plain.DecodedContent().find("Gr\xFC\xDF"
                                        "e"),
            std::string::npos);
}

// Raw 8-bit bytes in headers come back exactly as they stood in the file, even though the header
// charset is UTF-8.
TEST_F(MessageTest, EightBitHeadersStayAsTheyStood) {
  TMimeMessage message;
  Load(message, "eight_bit_headers.eml");
  const TMessageHeader& header = message.Header();
  EXPECT_EQ(header.Subject(),
            "Gr\xFC\xDF"
            "e aus K\xF6ln");
  EXPECT_EQ(header.From(),
            "Ren\xE9"
            "e M\xFCller <renee@example.de>");
  EXPECT_EQ(header.To(), Lines{"J\xFCrgen <j@example.de>"});
  EXPECT_EQ(header.Organization(), "B\xC3\xBCro");
  EXPECT_EQ(header.Date().ToIsoString(), "2006-12-02T09:00:00");
  // A header the parser does not know is kept as its whole line, name included.
  EXPECT_EQ(header.ExtraHeaders(), Lines{"X-Unknown-Header: \xE4\xF6\xFC"});
}

TEST_F(MessageTest, UuencodedAttachmentDecodes) {
  TMimeMessage message;
  Load(message, "uuencoded_attachment.eml");
  TMimePart& payload = *message.RootPart().SubPart(1);
  payload.DecodePart();
  std::string expected = "uuencoded payload: ";
  // The payload ends with every printable ASCII byte from 32 to 126, followed by a newline.
  for (char c = 32; c < 127; ++c) {
    expected += c;
  }
  EXPECT_EQ(payload.DecodedContent(), expected + "\n");
}

// Load calls Clear, so decoding a second file replaces the tree rather than appending to it: 3
// sub-parts drop to 0, and the old Cc goes away.
TEST_F(MessageTest, DecodingAgainReplacesTheTreeAndClearEmptiesAll) {
  TMimeMessage message;
  Load(message, "forwarded_message_rfc822.eml");
  EXPECT_EQ(message.RootPart().SubPartCount(), 3);
  Load(message, "eight_bit_headers.eml");
  EXPECT_EQ(message.RootPart().SubPartCount(), 0);
  EXPECT_TRUE(message.Header().Cc().empty());
  message.Clear();
  EXPECT_TRUE(message.SourceLines().empty());
  EXPECT_EQ(message.Header().Subject(), "");
  // Clear keeps the charset that was set on the header; only the parsed fields are emptied.
  EXPECT_EQ(message.Header().Charset(), kCharsetUtf8);
  EXPECT_EQ(message.RootPart().SourceLines().size(), 9u);  // the root keeps its lines
}

TEST_F(MessageTest, HeaderFactoryProvidesTheHeaderClass) {
  // The header counts each ParseHeaderLine call and then defers to the base class, so parsing
  // still takes place.
  struct CountingHeader : TMessageHeader {
    int* lines;
    explicit CountingHeader(int* counter) : lines(counter) {}
    bool ParseHeaderLine(std::string_view line) override {
      ++*lines;
      return TMessageHeader::ParseHeaderLine(line);
    }
  };
  int lines = 0;
  // The message builds its header from this factory, so the counting subclass is the header that
  // receives the lines.
  TMimeMessage message([&lines] { return std::make_unique<CountingHeader>(&lines); });
  message.SourceLines() = LineList{"Subject: a", "X-B: c", "", "body"};
  message.DecodeMessage();
  // Only the two lines before the blank line are offered as header lines; "body" goes to the root
  // part.
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(message.Header().Subject(), "a");
  EXPECT_EQ(message.RootPart().BodyLines().ToVector(), Lines{"body"});
}

}  // namespace
}  // namespace qlx::mime
