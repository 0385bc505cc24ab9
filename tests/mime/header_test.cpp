/*
 * Tests for the mail header parser. The Parse helper feeds lines to
 * TMessageHeader::ParseHeaderBlock after setting the header's charset. The tests then check
 * priority ranking, which names are recognised, decoding of encoded words, splitting of To and Cc,
 * handling of dates and blank lines, and what Clear keeps. GetEmailAddr and GetEmailDesc are
 * tested separately on single mailbox texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mime/email_addr.h"
#include "mime/header_priority.h"
#include "mime/message_header.h"
#include "platform/codepage.h"
#include "zone_fixture.h"

namespace qlx::mime {
namespace {

using Lines = std::vector<std::string>;

// The charset must be set before ParseHeaderBlock because decoded values come out in it. Returning
// the header lets a test read a field straight away. A reused header is parsed afresh; the reuse
// tests show that values from an earlier block do not carry over.
TMessageHeader& Parse(TMessageHeader& header, const Lines& lines,
                      CharsetId charset = kCharsetUtf8) {
  LineList list;
  for (const std::string& line : lines) {
    list.Append(line);
  }
  header.SetCharset(charset);
  header.ParseHeaderBlock(list);
  return header;
}

TEST(PriorityFromText, NumbersAndWords) {
  struct Case {
    std::string line;
    MessagePriority priority;
  };
  // Numbers 1 and 2 give High, 3 gives Normal, and 4 and 5 give Low, with leading zeros allowed.
  // Zero, negatives, values above 5 and numbers too large for an int give Unknown. Words are
  // matched in any case, and an empty value gives Unknown.
  const std::vector<Case> cases = {
      {"X-Priority: 1 (Highest)", MessagePriority::High},
      {"X-Priority: 2", MessagePriority::High},
      {"X-Priority: 3 (Normal)", MessagePriority::Normal},
      {"X-Priority: 4", MessagePriority::Low},
      {"X-Priority: 05", MessagePriority::Low},
      {"X-Priority: 0", MessagePriority::Unknown},
      {"X-Priority: 6", MessagePriority::Unknown},
      {"X-Priority: 99999999999999999999999", MessagePriority::Unknown},
      {"X-Priority: -1", MessagePriority::Unknown},
      {"X-MSMAIL-Priority: High", MessagePriority::High},
      {"Priority: URGENT", MessagePriority::High},
      {"Priority: highest", MessagePriority::High},
      {"Priority: Medium", MessagePriority::Normal},
      {"Priority: normal", MessagePriority::Normal},
      {"Priority: non-urgent", MessagePriority::Low},
      {"Priority: no-priority", MessagePriority::Low},
      {"Priority: Lowest", MessagePriority::Low},
      {"Priority: sometimes", MessagePriority::Unknown},
      {"Priority:", MessagePriority::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(PriorityFromText(c.line), c.priority);
  }
}

TEST(HeaderPriority, PriorityBeatsXPriorityBeatsMsMail) {
  struct Case {
    Lines lines;
    MessagePriority priority;
  };
  // Priority ranks above X-Priority, which ranks above X-MSMAIL-Priority, whatever their order. An
  // unreadable value in a higher field does not hide a readable lower one.
  const std::vector<Case> cases = {
      {{"X-Priority: 3", "Priority: urgent"}, MessagePriority::High},
      {{"Priority: urgent", "X-Priority: 5"}, MessagePriority::High},
      {{"X-MSMAIL-Priority: Low", "X-Priority: 1"}, MessagePriority::High},
      {{"X-MSMAIL-Priority: Low", "X-Priority: bogus"}, MessagePriority::Low},
      {{"Priority: bogus", "X-Priority: 3"}, MessagePriority::Normal},
      {{"X-Priority: 1", "X-Priority: 5"}, MessagePriority::Low},  // the last one read
      {{"Subject: none"}, MessagePriority::Unknown},
  };
  for (const Case& c : cases) {
    TMessageHeader header;
    EXPECT_EQ(Parse(header, c.lines).Priority(), c.priority) << c.lines.front();
  }
}

TEST(HeaderPriority, WorkingValuesStartOverWithEveryBlock) {
  TMessageHeader header;
  Parse(header, {"Priority: urgent"});
  // If the first block's urgent had carried over, Priority would outrank this X-Priority and the
  // result would be High.
  EXPECT_EQ(Parse(header, {"X-Priority: 5"}).Priority(), MessagePriority::Low);
}

TEST(ParseHeaderLine, RecognisesNamesAtTheFirstCharacterOnly) {
  struct Case {
    std::string line;
    bool recognised;
  };
  // A name counts only if it starts at the first character and is followed at once by the colon,
  // in any case. Names outside the parser's set, such as Sender, return false.
  const std::vector<Case> cases = {
      {"From: a@example.org", true},
      {"from: a@example.org", true},
      {"FROM:a@example.org", true},
      {"From : a@example.org", false},
      {" From: a@example.org", false},
      {"X-Mailer: x", true},
      {"Content-Type: text/plain", true},
      {"MIME-Version: 1.0", true},
      {"Content-ID: <a>", true},
      {"Content-Transfer-Encoding: 7bit", true},
      {"Received: from x", true},
      {"X-Spam: yes", false},
      {"Return-Path: <a@example.org>", false},
      {"Sender: b", false},
  };
  for (const Case& c : cases) {
    TMessageHeader header;
    EXPECT_EQ(header.ParseHeaderLine(c.line), c.recognised) << c.line;
  }
}

TEST(ParseHeaderBlock, StoresFieldsAndKeepsUnknownLines) {
  // The zone is fixed to UTC so the Date check is stable: 08:12:31 +0200 becomes 06:12:31.
  testing::ScopedTimeZone zone(testing::kUtc);
  TMessageHeader header;
  // A folded line is joined to the one before it by a single space. For a field that holds one
  // value, the later line replaces the earlier. The line after the empty one is body and is not
  // stored.
  Parse(header, {
                    "Received: from a by b;",
                    "\tTue, 1 Jan 2019 10:00:00 +0000",
                    "From: =?ISO-8859-1?Q?Ren=E9e?= <renee@example.fr>",
                    "Subject: =?ISO-8859-1?Q?Gr=FC=DFe?=",
                    "Subject: second wins",
                    "Organization:   Quorlex  ",
                    "Reply-To: =?UTF-8?B?SsO8cmdlbg==?= <j@example.de>",
                    "Message-ID: <id-1@example.org>",
                    "X-Mailer: =?UTF-8?Q?not_decoded?=",
                    "Date: Tue, 15 Nov 1994 08:12:31 +0200",
                    "X-Custom: one",
                    " continued",
                    "Received: second",
                    "",
                    "X-After-Body: not header",
                });
  EXPECT_EQ(header.From(),
            "Ren\xC3\xA9"
            "e <renee@example.fr>");
  EXPECT_EQ(header.Subject(), "second wins");
  // The surrounding spaces are trimmed.
  EXPECT_EQ(header.Organization(), "Quorlex");
  EXPECT_EQ(header.ReplyTo(), "J\xC3\xBCrgen <j@example.de>");
  // The angle brackets are removed.
  EXPECT_EQ(header.MessageId(), "id-1@example.org");
  // X-Mailer is stored without decoding encoded words.
  EXPECT_EQ(header.XMailer(), "=?UTF-8?Q?not_decoded?=");
  EXPECT_EQ(header.Date().ToIsoString(), "1994-11-15T06:12:31");
  EXPECT_EQ(header.ExtraHeaders(), Lines{"X-Custom: one continued"});
  EXPECT_EQ(header.Received(), (Lines{"from a by b; Tue, 1 Jan 2019 10:00:00 +0000", "second"}));
}

TEST(ParseHeaderBlock, SubjectDecodingAndRawBytes) {
  TMessageHeader header;
  // With a UTF-8 header charset, the ISO-8859-1 word is converted to UTF-8. Raw 8-bit bytes in an
  // unencoded value are kept as they are. With Windows-1252, the same word decodes to the same
  // bytes the raw line holds.
  EXPECT_EQ(Parse(header, {"Subject: =?ISO-8859-1?Q?Gr=FC=DFe?="}).Subject(),
            "Gr\xC3\xBC\xC3\x9F"
            "e");
  EXPECT_EQ(Parse(header, {"Subject: Gr\xFC\xDF"
                           "e"})
                .Subject(),
            "Gr\xFC\xDF"
            "e");
  EXPECT_EQ(Parse(header, {"Subject: =?ISO-8859-1?Q?Gr=FC=DFe?="}, kCharsetWindows1252).Subject(),
            "Gr\xFC\xDF"
            "e");
  EXPECT_EQ(Parse(header, {"Subject: folded", "\tline"}).Subject(), "folded line");
}

TEST(ParseHeaderBlock, ToAndCcSplitOutsideQuotesAndAccumulate) {
  struct Case {
    Lines lines;
    Lines to;
    Lines cc;
  };
  // Commas split only outside double quotes, and empty items are dropped. Each To or Cc line adds
  // to the list, and the Cc name matches in any case. Splitting happens before decoding. An
  // unclosed quote keeps the rest of the value as one item.
  const std::vector<Case> cases = {
      {{"To: \"Doe, John\" <addr1>, , addr2"}, {"\"Doe, John\" <addr1>", "addr2"}, {}},
      {{"To:"}, {}, {}},
      {{"To: a", "To: b, c", "CC: d"}, {"a", "b", "c"}, {"d"}},
      // A comma produced by decoding does not split.
      {{"To: =?UTF-8?Q?Roe=2C_Jane?= <j@x>"}, {"Roe, Jane <j@x>"}, {}},
      {{"Cc: \"unclosed, quote <a>, b"}, {}, {"\"unclosed, quote <a>, b"}},
  };
  for (const Case& c : cases) {
    TMessageHeader header;
    Parse(header, c.lines);
    EXPECT_EQ(header.To(), c.to) << c.lines.front();
    EXPECT_EQ(header.Cc(), c.cc) << c.lines.front();
  }
}

TEST(ParseHeaderBlock, BadDateLineIsDroppedAndParsingGoesOn) {
  testing::ScopedTimeZone zone(testing::kUtc);
  TMessageHeader header;
  // The second Date has a five-digit year, which ParseMailDate rejects. The earlier date stays,
  // later lines are still parsed, and the bad line is not stored as an extra header.
  Parse(header, {"Date: 1 Jan 2001 GMT", "Date: 1 Jan 12345", "Subject: after"});
  EXPECT_EQ(header.Date().ToIsoString(), "2001-01-01T00:00:00");
  EXPECT_EQ(header.Subject(), "after");
  EXPECT_TRUE(header.ExtraHeaders().empty());
}

TEST(ParseHeaderBlock, NoDateMeansZero) {
  TMessageHeader header;
  // Day 0 is the default DateTime, 1899-12-30.
  EXPECT_EQ(Parse(header, {"Subject: x"}).Date().Days(), 0);
}

TEST(ParseHeaderBlock, BlankLineEndsTheHeaderOnlyAsALineOfItsOwn) {
  TMessageHeader header;
  // A whitespace-only first line ends the header at once, so the Subject after it is never read.
  EXPECT_EQ(Parse(header, {"   ", "Subject: x"}).Subject(), "");
  // After a header line a blank line is a continuation of it.
  Parse(header, {"Subject: x", "   ", "X-A: b", "", "X-B: c"});
  EXPECT_EQ(header.Subject(), "x");
  EXPECT_EQ(header.ExtraHeaders(), Lines{"X-A: b"});
}

TEST(MessageHeader, ClearKeepsCharset) {
  TMessageHeader header;
  // Clear resets every parsed field, the priority included, but the charset set by Parse survives.
  Parse(header, {"Subject: s", "To: a", "X-A: b", "Priority: urgent"}, kCharsetWindows1250);
  header.Clear();
  EXPECT_EQ(header.Subject(), "");
  EXPECT_TRUE(header.To().empty());
  EXPECT_TRUE(header.ExtraHeaders().empty());
  EXPECT_EQ(header.Priority(), MessagePriority::Unknown);
  EXPECT_EQ(header.Charset(), kCharsetWindows1250);
}

TEST(MessageHeader, CharsetStartsAsTheSystemCharset) {
  platform::SetSystemCodePage(1250);
  TMessageHeader header;
  // The code page is reset before the check, so the charset must be taken when the header is
  // constructed.
  platform::SetSystemCodePage(0);
  EXPECT_EQ(header.Charset(), kCharsetWindows1250);
}

struct MailboxCase {
  std::string text;
  std::string addr;
  std::string desc;
};

TEST(Mailbox, AddressAndDisplayName) {
  // The address is the text inside angle brackets; otherwise it is the whole value, trimmed. The
  // display name is the quoted text, the text before '<', or a parenthesised comment. Leading
  // spaces and anything from a stray '>' on are dropped. An unclosed quote, parenthesis or angle
  // bracket takes the rest of the text.
  const std::vector<MailboxCase> cases = {
      {"\"Roe, Jane\" <addr1>", "addr1", "Roe, Jane"},
      {"Jane Roe <addr1>", "addr1", "Jane Roe"},
      {"<addr1>", "addr1", ""},
      {"addr1 (Jane Roe)", "addr1 (Jane Roe)", "Jane Roe"},
      {"addr1", "addr1", ""},
      {"  addr1 >tail", "addr1", ""},
      {"\"unclosed <addr1>", "addr1", "unclosed <addr1>"},
      {"a (unclosed", "a (unclosed", "unclosed"},
      {"Jane <addr1", "addr1", "Jane"},
      {"", "", ""},
  };
  for (const MailboxCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GetEmailAddr(c.text), c.addr);
    EXPECT_EQ(GetEmailDesc(c.text), c.desc);
  }
}

}  // namespace
}  // namespace qlx::mime
