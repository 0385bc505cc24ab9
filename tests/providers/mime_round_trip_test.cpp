// The provider's MIME writer and reader against each other, and the reader on mail it did not
// write.

#include <gtest/gtest.h>

#include "../support/files.h"
#include "mail_program.h"
#include "platform/ascii.h"
#include "providers/maildir/mime_fields.h"
#include "providers/maildir/mime_reader.h"
#include "providers/maildir/mime_writer.h"

namespace qlx::providers::maildir {
namespace {

using testing::Hex;
using testing::ReadAsMailProgram;

// The explicit length 16 keeps the embedded NUL bytes, which the char-pointer constructor would
// stop at; 40 more filler bytes follow, so the attachment is binary data that any text conversion
// would change.
const std::string kPng = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) + std::string(40, '\x07');

// A message as the reader hands over a sealed message with an inline image: the HTML declares
// another charset than the one its text is now in, text attachments in several charsets.
MessageContent InlineImageMessage() {
  MessageContent message;
  message.subject = "Grüße";
  message.from = Mailbox{"Ann", "ann@example.com"};
  message.textBody = "Grüße\n";
  // The meta tag claims iso-8859-1 while the string is UTF-8, so the writer has to bring the
  // declaration into line. The second image uses an upper-case scheme and a percent-encoded '@',
  // and it must still match the content id "part2@x".
  message.htmlBody =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
      "</head><body><p>Grüße</p><img src=\"cid:seal.png@example\"><img src=\"CID:part2%40x\">"
      "</body></html>";
  // Fields in order: file name, media type, data, content id, inline flag. The Frågor.txt entry
  // has no type, so the writer has to choose one. The latin2 type carries an extra format
  // parameter, and bytes.txt is not valid UTF-8.
  message.attachments = {
      {"seal.png", "image/png", kPng, "seal.png@example", true},
      {"", "image/gif", "GIF89a", "part2@x", true},   // inline without a file name
      {"", "image/gif", "GIF87a", "unused@x", true},  // inline but not shown by the HTML
      {"Frågor.txt", "", "Fr\xC3\xA5gor\n", "", false},
      {"latin2.txt", "text/plain; charset=iso-8859-2; format=flowed", "\xB9\xE8\n", "", false},
      {"bytes.txt", "text/plain", "\xFF\xFE", "", false},
  };
  message.messageId = "<original@example.com>";
  message.inReplyTo = "<parent@example.com>";
  // A folded value with a parenthesised comment; both the writer and the reader are expected to
  // give back only the two ids, joined by one space.
  message.references = "<root@example.com>\r\n <parent@example.com> (comment)";
  return message;
}

TEST(MimeRoundTripTest, WrittenContentReadsBackTheSame) {
  MessageContent written;
  written.messageClass = "IPM.Note.Custom";
  // The length and the non-ASCII letters make the Subject header need encoding and folding, and
  // the text must still read back unchanged.
  written.subject =
      "Ein sehr langer Betreff mit Umlauten äöü, der über die Zeilenlänge hinaus "
      "geht und gefaltet werden muss";
  written.from = Mailbox{"Jürgen", "j@example.org"};
  // Recipient types must come back unchanged. The second recipient has no display name, so only
  // its address is checked.
  written.recipients = {{1, {"Ann", "ann@example.com"}}, {2, {"", "cc@example.net"}}};
  written.date = 1709649000;
  written.textBody = "line\nzweite Zeile ß\n";
  // The second member of each entry is the name and the third is the value. The name holds a space
  // and '%'; the value holds a tab, a non-ASCII letter and '%', so they must be escaped in the
  // header. The empty value must still give an entry, as the size check of 2 shows.
  written.named = {{"{060BAD7A-AE76-4E8E-B2A5-C766D96C9AEE}", "NPR LOCATE %", "a b\tc ü 100%"},
                   {"{00020329-0000-0000-C000-000000000046}", "Keywords", ""}};
  // The first file name holds ';', a space and quotes, so it has to be quoted inside the header
  // parameter. Neither entry has a type: "x" comes back as UTF-8 text and the .JPG upper-case
  // extension as image/jpeg. The 5000 0xFF bytes must come back byte for byte.
  written.attachments = {{"a;b \"c\".txt", "", "x"}, {"photo.JPG", "", std::string(5000, '\xFF')}};

  const MessageContent read = ReadMime(WriteMime(written));
  EXPECT_EQ(read.messageClass, written.messageClass);
  EXPECT_EQ(read.subject, written.subject);
  EXPECT_EQ(read.from, written.from);
  // No sender was set, and the reader must not make one up from From.
  EXPECT_FALSE(read.sender);
  ASSERT_EQ(read.recipients.size(), 2u);
  EXPECT_EQ(read.recipients[0].type, 1);
  EXPECT_EQ(read.recipients[0].mailbox, (Mailbox{"Ann", "ann@example.com"}));
  EXPECT_EQ(read.recipients[1].type, 2);
  EXPECT_EQ(read.recipients[1].mailbox.address, "cc@example.net");
  EXPECT_EQ(read.date, written.date);
  EXPECT_EQ(read.textBody, written.textBody);
  // Only a text body was written, so no HTML body may appear.
  EXPECT_FALSE(read.htmlBody);
  ASSERT_EQ(read.named.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(read.named[i].propertySet, written.named[i].propertySet);
    EXPECT_EQ(read.named[i].name, written.named[i].name);
    EXPECT_EQ(read.named[i].value, written.named[i].value);
  }
  ASSERT_EQ(read.attachments.size(), 2u);
  EXPECT_EQ(read.attachments[0].fileName, "a;b \"c\".txt");
  EXPECT_EQ(read.attachments[0].mimeType, "text/plain; charset=utf-8");
  EXPECT_EQ(read.attachments[0].data, "x");
  EXPECT_EQ(read.attachments[1].mimeType, "image/jpeg");
  EXPECT_EQ(read.attachments[1].data, written.attachments[1].data);
}

TEST(MimeRoundTripTest, MailProgramSeesInlineImagesCharsetsAndThreads) {
  qlx::testing::TempDir dir;
  const std::filesystem::path file = dir / "message.eml";
  qlx::testing::WriteFile(file, WriteMime(InlineImageMessage()));
  // The view names each part by a path of nested multipart subtypes ending in the leaf's subtype,
  // and the Part lookups below use those paths.
  const auto view = ReadAsMailProgram(file, dir.Path());

  EXPECT_EQ(view.headers.strings.at("message-id"), "<original@example.com>");
  EXPECT_EQ(view.headers.strings.at("in-reply-to"), "<parent@example.com>");
  EXPECT_EQ(view.headers.strings.at("references"), "<root@example.com> <parent@example.com>");

  // The HTML is UTF-8 and says so in its header and its own declaration.
  const auto html = view.Part("mixed/alternative/related/html");
  // The written part now says utf-8 in its Content-Type, and the meta tag inside the HTML was
  // rewritten to match.
  EXPECT_EQ(html.strings.at("charset"), "utf-8");
  EXPECT_NE(html.strings.at("content").find("charset=utf-8\""), std::string::npos);
  EXPECT_NE(html.strings.at("content").find("<p>Grüße</p>"), std::string::npos);
  EXPECT_EQ(view.Part("mixed/alternative/plain").strings.at("content"), "Grüße\n");

  // The parts the HTML shows stand beside it, inline, with the ids it refers to.
  const auto seal = view.Part("mixed/alternative/related/png");
  EXPECT_EQ(seal.strings.at("cid"), "<seal.png@example>");
  EXPECT_EQ(seal.strings.at("disposition"), "inline");
  EXPECT_EQ(seal.strings.at("filename"), "seal.png");
  EXPECT_EQ(seal.strings.at("content"), Hex(kPng));
  // The nameless GIF is found only through its reference in the HTML, which uses an upper-case
  // scheme and a percent-encoded id.
  const auto nameless = view.Part("mixed/alternative/related/gif");
  EXPECT_EQ(nameless.strings.at("cid"), "<part2@x>");
  EXPECT_EQ(nameless.strings.at("content"), Hex("GIF89a"));
  // An inline part the HTML does not show is listed, so that it is not lost to sight.
  const auto unused = view.Part("mixed/gif");
  // The GIF that the HTML never references is moved out of the related group to the top-level
  // mixed part, as an attachment.
  EXPECT_EQ(unused.strings.at("disposition"), "attachment");
  EXPECT_EQ(unused.strings.at("content"), Hex("GIF87a"));

  struct Text {
    const char* name;
    const char* charset;
    const char* content;
  };
  // A charset is claimed only when the writer can back it up: one found by checking for valid
  // UTF-8, one kept from the original type, or none.
  const Text texts[] = {
      {"Frågor.txt", "utf-8", "Frågor\n"},            // valid UTF-8: declared
      {"latin2.txt", "iso-8859-2", "šč\n"},           // the original's charset
      {"bytes.txt", "", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // no charset to claim
  };
  std::size_t found = 0;
  for (const auto& part : view.parts) {
    for (const Text& text : texts) {
      if (part.strings.at("filename") == text.name) {
        ++found;
        EXPECT_EQ(part.strings.at("path"), "mixed/plain") << text.name;
        EXPECT_EQ(part.strings.at("charset"), text.charset) << text.name;
        // The content is compared only when a charset was claimed, so the replacement characters
        // listed for bytes.txt are never checked.
        if (*text.charset != '\0') {
          EXPECT_EQ(part.strings.at("content"), text.content) << text.name;
        }
      }
    }
  }
  // Three matches across all parts are needed; with three distinct names this normally means each
  // text file appeared.
  EXPECT_EQ(found, 3u);
}

TEST(MimeRoundTripTest, InlinePartsAndThreadsReadBack) {
  const MessageContent written = InlineImageMessage();
  const MessageContent read = ReadMime(WriteMime(written));
  EXPECT_EQ(read.messageId, "<original@example.com>");
  EXPECT_EQ(read.inReplyTo, "<parent@example.com>");
  EXPECT_EQ(read.references, "<root@example.com> <parent@example.com>");
  // Here the HTML reads back through the provider's own reader, with its meta declaration already
  // rewritten by the writer.
  ASSERT_TRUE(read.htmlBody);
  EXPECT_NE(read.htmlBody->find("charset=utf-8"), std::string::npos);
  // The count matches, so the inline part that nothing references is kept and not dropped.
  ASSERT_EQ(read.attachments.size(), written.attachments.size());
  // Shown parts first (they stand beside the HTML), then the listed ones in their order.
  EXPECT_EQ(read.attachments[0].contentId, "seal.png@example");
  EXPECT_TRUE(read.attachments[0].inlinePart);
  EXPECT_EQ(read.attachments[0].data, kPng);
  EXPECT_EQ(read.attachments[1].contentId, "part2@x");
  EXPECT_TRUE(read.attachments[1].inlinePart);
  EXPECT_EQ(read.attachments[2].contentId, "unused@x");
  // It was written as an attachment, so it reads back as not inline, although it went in with the
  // inline flag set.
  EXPECT_FALSE(read.attachments[2].inlinePart);
  EXPECT_EQ(read.attachments[3].mimeType, "text/plain; charset=utf-8");
  // The charset survives but format=flowed does not, and the bytes stay in iso-8859-2 without
  // being turned into UTF-8.
  EXPECT_EQ(read.attachments[4].mimeType, "text/plain; charset=iso-8859-2");
  EXPECT_EQ(read.attachments[4].data, "\xB9\xE8\n");
  EXPECT_EQ(read.attachments[5].mimeType, "text/plain");

  // Ids that would break a header are not written.
  MessageContent hostile;
  // A CR LF inside a value would start a new header line; the media type and content id below try
  // the same thing.
  hostile.messageId = "<a@b>\r\nBcc: victim@example.com";
  hostile.references = "no ids here";
  hostile.attachments = {{"x.png", "image/png\r\nX-Evil: 1", "x", "id\r\nX: y", true}};
  const std::string bytes = WriteMime(hostile);
  EXPECT_EQ(bytes.find("Bcc"), std::string::npos);
  EXPECT_EQ(bytes.find("X-Evil"), std::string::npos);
  EXPECT_EQ(bytes.find("X: y"), std::string::npos);
  // A References value with no valid ids leaves the header out completely, not empty.
  EXPECT_EQ(bytes.find("References"), std::string::npos);
  // The valid leading id from the tainted Message-Id is still written; only the text after the
  // line break is dropped.
  EXPECT_NE(bytes.find("Message-Id: <a@b>"), std::string::npos) << bytes;
}

TEST(MimeFieldsTest, ForeignValuesAreCheckedBeforeTheyAreWritten) {
  const auto media = ParseMediaType(
      " Text/Plain ; CHARSET=\"iso-8859-2\"; name=x.txt; title*=utf-8''x; bad\x01=1; "
      "format=flowed junk");
  ASSERT_TRUE(media);
  EXPECT_EQ(media->type, "text");
  EXPECT_EQ(media->subtype, "plain");
  EXPECT_EQ(media->parameters, (std::vector<std::pair<std::string, std::string>>{
                                   {"charset", "iso-8859-2"}, {"format", "flowed"}}));
  // A type needs both halves with no spaces; "text", an empty type and a space inside the type are
  // all rejected.
  EXPECT_FALSE(ParseMediaType("text"));
  EXPECT_FALSE(ParseMediaType("/plain"));
  EXPECT_FALSE(ParseMediaType("te xt/plain"));
  // A quoted value that holds CR LF loses the whole parameter, but the media type itself still
  // parses.
  EXPECT_TRUE(ParseMediaType("text/plain; charset=\"a\r\nb\"")->parameters.empty());

  // Surrounding spaces and angle brackets are removed and a bare id is accepted; an id with a
  // space, an empty one or one with a newline is rejected.
  EXPECT_EQ(CleanContentId(" <img.1@x> "), "img.1@x");
  EXPECT_EQ(CleanContentId("part1"), "part1");
  EXPECT_FALSE(CleanContentId("a b"));
  EXPECT_FALSE(CleanContentId("<>"));
  EXPECT_FALSE(CleanContentId("a\nb"));

  // Only complete bracketed ids are kept. The comment, the id with a space and the unterminated
  // "<e@f" are skipped, even across a fold.
  EXPECT_EQ(MessageIds("<a@b> (c) <bad id> <c@d>\r\n\t<e@f"),
            (std::vector<std::string>{"<a@b>", "<c@d>"}));
  // Matches the scheme in any case, percent-decodes and lowercases the id, cuts it at '?', and
  // ignores a bare "cid:" at the end.
  EXPECT_EQ(CidReferences("<img src=\"cid:A%40B\"> url(cid:c@d) <a href='CID:e@f?x'>cid:"),
            (std::set<std::string>{"a@b", "c@d", "e@f"}));
  EXPECT_TRUE(IsValidUtf8("Grüße"));
  EXPECT_FALSE(IsValidUtf8("Gr\xFC\xDF"));
}

TEST(MimeRoundTripTest, ForeignAndBrokenMail) {
  EXPECT_EQ(ReadMime("").subject, "");
  // Even empty input gives the default message class.
  EXPECT_EQ(ReadMime("").messageClass, "IPM.Note");

  // From is a group, so only its first member is taken. The To group is empty, so there are no
  // recipients. A named-property header missing its fields is skipped. The body begins after the
  // blank line.
  const MessageContent groups = ReadMime(
      "From: Team: Ann <ann@example.com>, Bob <bob@example.com>;\n"
      "To: undisclosed-recipients:;\n"
      "X-Inkvault-Named-Property: missing-fields\n"
      "Subject: groups\n\nbody\n");
  ASSERT_TRUE(groups.from);
  EXPECT_EQ(groups.from->address, "ann@example.com");
  EXPECT_TRUE(groups.recipients.empty());
  EXPECT_TRUE(groups.named.empty());
  EXPECT_EQ(groups.textBody, "body\n");

  // Nesting deeper than any real mail is read down to a limit, not to the end.
  std::string nested;
  // Each level opens a multipart with a new boundary and a single delimiter line, so 200 levels go
  // far past the reader's depth limit.
  for (int level = 0; level < 200; ++level) {
    nested += "Content-Type: multipart/mixed; boundary=b" + std::to_string(level) + "\n\n--b" +
              std::to_string(level) + "\n";
  }
  nested += "Content-Type: text/plain\n\ndeep\n";
  const MessageContent deep = ReadMime("Subject: deep\n" + nested);
  EXPECT_EQ(deep.subject, "deep");
  // The subject is still read, but the text part under the limit is never reached, so there is no
  // text body.
  EXPECT_FALSE(deep.textBody);
}

TEST(MimeRoundTripTest, PercentCodingAndTypeGuesses) {
  // Space, '%' and each UTF-8 byte become upper-case %XX; decoding reverses it.
  EXPECT_EQ(PercentEncode("a b%ü"), "a%20b%25%C3%BC");
  EXPECT_EQ(platform::PercentDecode("a%20b%25%C3%BC"), "a b%ü");
  // A '%' at the end, a non-hex escape or an escape cut short is left as it is, not rejected.
  EXPECT_EQ(platform::PercentDecode("100%"), "100%");
  EXPECT_EQ(platform::PercentDecode("%zz%4"), "%zz%4");
  // The extension is matched without regard to case, and only the last one counts, so ".gz"
  // decides the type of archive.tar.gz.
  EXPECT_EQ(GuessMimeType("Report.PDF"), "application/pdf");
  EXPECT_EQ(GuessMimeType("archive.tar.gz"), "application/gzip");
  EXPECT_EQ(GuessMimeType("noextension"), "application/octet-stream");
  // A name that begins with a dot counts as having no extension.
  EXPECT_EQ(GuessMimeType(".bashrc"), "application/octet-stream");
}

}  // namespace
}  // namespace qlx::providers::maildir
