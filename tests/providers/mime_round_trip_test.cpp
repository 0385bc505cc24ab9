// The provider's MIME writer and reader against each other, and the reader on mail it did not
// write.

#include <gtest/gtest.h>

#include "providers/maildir/mime_reader.h"
#include "providers/maildir/mime_writer.h"

namespace qlx::providers::maildir {
namespace {

TEST(MimeRoundTripTest, WrittenContentReadsBackTheSame) {
  MessageContent written;
  written.messageClass = "IPM.Note.Custom";
  written.subject =
      "Ein sehr langer Betreff mit Umlauten äöü, der über die Zeilenlänge hinaus "
      "geht und gefaltet werden muss";
  written.from = Mailbox{"Jürgen", "j@example.org"};
  written.recipients = {{1, {"Ann", "ann@example.com"}}, {2, {"", "cc@example.net"}}};
  written.date = 1709649000;
  written.textBody = "line\nzweite Zeile ß\n";
  written.named = {{"{060BAD7A-AE76-4E8E-B2A5-C766D96C9AEE}", "NPR LOCATE %", "a b\tc ü 100%"},
                   {"{00020329-0000-0000-C000-000000000046}", "Keywords", ""}};
  written.attachments = {{"a;b \"c\".txt", "", "x"}, {"photo.JPG", "", std::string(5000, '\xFF')}};

  const MessageContent read = ReadMime(WriteMime(written));
  EXPECT_EQ(read.messageClass, written.messageClass);
  EXPECT_EQ(read.subject, written.subject);
  EXPECT_EQ(read.from, written.from);
  EXPECT_FALSE(read.sender);
  ASSERT_EQ(read.recipients.size(), 2u);
  EXPECT_EQ(read.recipients[0].type, 1);
  EXPECT_EQ(read.recipients[0].mailbox, (Mailbox{"Ann", "ann@example.com"}));
  EXPECT_EQ(read.recipients[1].type, 2);
  EXPECT_EQ(read.recipients[1].mailbox.address, "cc@example.net");
  EXPECT_EQ(read.date, written.date);
  EXPECT_EQ(read.textBody, written.textBody);
  EXPECT_FALSE(read.htmlBody);
  ASSERT_EQ(read.named.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(read.named[i].propertySet, written.named[i].propertySet);
    EXPECT_EQ(read.named[i].name, written.named[i].name);
    EXPECT_EQ(read.named[i].value, written.named[i].value);
  }
  ASSERT_EQ(read.attachments.size(), 2u);
  EXPECT_EQ(read.attachments[0].fileName, "a;b \"c\".txt");
  EXPECT_EQ(read.attachments[0].mimeType, "text/plain");
  EXPECT_EQ(read.attachments[0].data, "x");
  EXPECT_EQ(read.attachments[1].mimeType, "image/jpeg");
  EXPECT_EQ(read.attachments[1].data, written.attachments[1].data);
}

TEST(MimeRoundTripTest, ForeignAndBrokenMail) {
  EXPECT_EQ(ReadMime("").subject, "");
  EXPECT_EQ(ReadMime("").messageClass, "IPM.Note");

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
  for (int level = 0; level < 200; ++level) {
    nested += "Content-Type: multipart/mixed; boundary=b" + std::to_string(level) + "\n\n--b" +
              std::to_string(level) + "\n";
  }
  nested += "Content-Type: text/plain\n\ndeep\n";
  const MessageContent deep = ReadMime("Subject: deep\n" + nested);
  EXPECT_EQ(deep.subject, "deep");
  EXPECT_FALSE(deep.textBody);
}

TEST(MimeRoundTripTest, PercentCodingAndTypeGuesses) {
  EXPECT_EQ(PercentEncode("a b%ü"), "a%20b%25%C3%BC");
  EXPECT_EQ(PercentDecode("a%20b%25%C3%BC"), "a b%ü");
  EXPECT_EQ(PercentDecode("100%"), "100%");
  EXPECT_EQ(PercentDecode("%zz%4"), "%zz%4");
  EXPECT_EQ(GuessMimeType("Report.PDF"), "application/pdf");
  EXPECT_EQ(GuessMimeType("archive.tar.gz"), "application/gzip");
  EXPECT_EQ(GuessMimeType("noextension"), "application/octet-stream");
  EXPECT_EQ(GuessMimeType(".bashrc"), "application/octet-stream");
}

}  // namespace
}  // namespace qlx::providers::maildir
