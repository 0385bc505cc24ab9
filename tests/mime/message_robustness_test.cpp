// Hostile shapes of mail: deep nesting, huge header lines and boundaries. Each must come
// out as a sane tree without exhausting the stack.

#include <gtest/gtest.h>

#include <string>

#include "mime/message.h"

namespace qlx::mime {
namespace {

// Far deeper than TMimePart::kMaxNestingDepth, so parsing without the limit would recurse this
// many levels.
constexpr int kLevels = 100000;

struct Walked {
  int parts = 0;
  int deepest = 0;
};

// Replaces the message's source lines and sets a UTF-8 header charset before DecodeMessage. It
// then walks the root part, decoding each visited part's header and body in the callback. The
// callback counts visits and records the greatest depth seen.
Walked DecodeAll(TMimeMessage& message, std::string text) {
  message.SourceLines() = LineList::FromText(std::move(text));
  message.Header().SetCharset(kCharsetUtf8);
  message.DecodeMessage();
  Walked walked;
  message.RootPart().SetOnWalkPart([&walked](TMimePart& part, int depth) {
    ++walked.parts;
    walked.deepest = std::max(walked.deepest, depth);
    part.DecodePartHeader();
    part.SetOutputCharset(kCharsetUtf8);
    part.DecodePart();
  });
  message.RootPart().WalkParts();
  return walked;
}

// Follows the last sub-part at each level until it reaches a part with none.
const TMimePart& Deepest(const TMimePart& root) {
  const TMimePart* part = &root;
  while (part->SubPartCount() > 0) {
    part = part->SubPart(part->SubPartCount() - 1);
  }
  return *part;
}

TEST(MessageRobustness, DeeplyNestedMultipartsStopAtTheNestingLimit) {
  std::string text;
  for (int i = 0; i < kLevels; ++i) {
    // Each level declares a new boundary and opens it at once, so its only part starts with the
    // next level's header.
    const std::string boundary = "b" + std::to_string(i) + "x";  // none a prefix of another
    text += "Content-Type: multipart/mixed; boundary=" + boundary + "\n\n--" + boundary + "\n";
  }
  text += "\ninnermost\n";
  TMimeMessage message;
  const Walked walked = DecodeAll(message, text);
  EXPECT_EQ(walked.deepest, TMimePart::kMaxNestingDepth);
  // Parts are visited at depths 0 through the limit, which is one more part than the limit.
  EXPECT_EQ(walked.parts, TMimePart::kMaxNestingDepth + 1);
  // The part at the limit keeps everything below it as its body.
  const TMimePart& last = Deepest(message.RootPart());
  EXPECT_EQ(last.Kind(), PartKind::Multipart);
  EXPECT_EQ(last.BodyLines().back(), "innermost");
}

// Each message/rfc822 body holds the next level, so the parts nest without any boundary.
TEST(MessageRobustness, DeeplyNestedMessagesStopAtTheNestingLimit) {
  std::string text;
  for (int i = 0; i < kLevels; ++i) {
    text += "Content-Type: message/rfc822\n\n";
  }
  text += "Subject: inner\n\nbody\n";
  TMimeMessage message;
  const Walked walked = DecodeAll(message, text);
  EXPECT_EQ(walked.deepest, TMimePart::kMaxNestingDepth);
  EXPECT_EQ(Deepest(message.RootPart()).BodyLines().back(), "body");
}

TEST(MessageRobustness, NestingWithinTheLimitIsFullyReachable) {
  std::string text;
  const int levels = 30;
  // Each of the 30 levels nests two parts, a message and then a multipart, giving depth 60.
  for (int i = 0; i < levels; ++i) {
    const std::string boundary = "b" + std::to_string(i) + "x";  // none a prefix of another
    text +=
        "Content-Type: message/rfc822\n\nSubject: level\nContent-Type: multipart/mixed; "
        "boundary=" +
        boundary + "\n\n--" + boundary + "\n";
  }
  text += "Content-Type: text/plain\n\nleaf\n";
  TMimeMessage message;
  const Walked walked = DecodeAll(message, text);
  EXPECT_EQ(walked.deepest, 2 * levels);
  const TMimePart& leaf = Deepest(message.RootPart());
  // The decoded content ends its line with CRLF although the source used LF.
  EXPECT_EQ(leaf.DecodedContent(), "leaf\r\n");
}

TEST(MessageRobustness, HugeHeaderLines) {
  // Sized for sanitizer builds; the time per byte is measured by bench/mime.
  const std::size_t size = 2 * 1024 * 1024;
  // Each line is hard for one field parser: a long subject, a run of commas, a date made only of
  // digits, repeated DST, many semicolons, a long percent-encoded filename continuation,
  // unbalanced quotes and brackets, or a long run of '='. Each must still give one part whose body
  // is read.
  const std::string lines[] = {
      "Subject: " + std::string(size, 'a'),
      "To: " + std::string(size / 2, ',') + "x",
      "Date: " + std::string(size, '1'),
      "Date: " + std::string(size / 4, 'd') + " DST DST" + std::string(size / 4, ' '),
      "Content-Type: text/plain;" + std::string(size / 2, ';') + "charset=utf-8",
      "Content-Disposition: attachment; filename*0*=" + std::string(size / 3, '%') +
          "; filename*1=x",
      "From: " + std::string(size / 2, '"') + "<" + std::string(size / 4, '<'),
      "X-Unknown: " + std::string(size, '=') + "?",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line.substr(0, 20));
    TMimeMessage message;
    const Walked walked = DecodeAll(message, line + "\n\nbody\n");
    EXPECT_EQ(walked.parts, 1);
    EXPECT_EQ(message.RootPart().BodyLines().back(), "body");
  }
}

TEST(MessageRobustness, ManyHeaderLines) {
  std::string text;
  // Each unknown header is folded over two lines. They must join into 100000 extra headers, and
  // the part's header lines count one entry per joined field plus the Subject.
  for (int i = 0; i < 100000; ++i) {
    text += "X-Line-" + std::to_string(i) + ": value\n\tfolded " + std::to_string(i) + "\n";
  }
  text += "Subject: last\n\nbody\n";
  TMimeMessage message;
  DecodeAll(message, text);
  EXPECT_EQ(message.Header().ExtraHeaders().size(), 100000u);
  EXPECT_EQ(message.Header().ExtraHeaders().back(), "X-Line-99999: value folded 99999");
  EXPECT_EQ(message.Header().Subject(), "last");
  EXPECT_EQ(message.RootPart().HeaderLines().size(), 100001u);
}

TEST(MessageRobustness, HugeBoundary) {
  const std::string boundary(100 * 1024, 'B');
  std::string text = "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\n\n";
  for (int i = 0; i < 20; ++i) {
    // Lines that share most of the boundary but are no delimiter.
    text += "--" + boundary + "\n\n--" + boundary.substr(1) + "\npart " + std::to_string(i) + "\n";
  }
  text += "--" + boundary + "--\n";
  TMimeMessage message;
  const Walked walked = DecodeAll(message, text);
  EXPECT_EQ(walked.parts, 21);
  EXPECT_EQ(message.RootPart().SubPart(19)->BodyLines().back(), "part 19");
}

TEST(MessageRobustness, BinaryGarbage) {
  std::string text;
  for (int i = 0; i < 1 << 16; ++i) {
    // The bytes come from a fixed formula, so every run is the same. The test checks only that
    // both decodes finish, first under an empty boundary and then with no header at all, on the
    // same reused message.
    text.push_back(static_cast<char>((i * 131 + (i >> 7)) & 0xFF));
  }
  TMimeMessage message;
  DecodeAll(message, "Content-Type: multipart/mixed; boundary=\"\"\n\n" + text);
  DecodeAll(message, text);
}

}  // namespace
}  // namespace qlx::mime
