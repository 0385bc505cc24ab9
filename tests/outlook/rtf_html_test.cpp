#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outlook/rtf/html_rtf.h"

namespace qlx::outlook::rtf {
namespace {

// Expected header for code page 1252; only the \ansicpg number depends on the argument.
constexpr std::string_view kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\fromhtml1 \\deff0{\\fonttbl\r\n"
    "{\\f0\\fswiss Arial;}\r\n"
    "{\\f1\\fmodern Courier New;}\r\n"
    "{\\f2\\fnil\\fcharset2 Symbol;}\r\n"
    "{\\f3\\fmodern\\fcharset0 Courier New;}\r\n"
    "{\\f4\\fswiss Arial;}}\r\n"
    "{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
    "\\uc1\\pard\\plain\\deftab360 \\f0\\fs24";

TEST(EncapsulateHtmlInRtf, StartsWithTheFixedHeaderAndTagGroups) {
  const std::string rtf = EncapsulateHtmlInRtf("<html>x</html>", 1252);
  ASSERT_TRUE(rtf.starts_with(kHeader));
  EXPECT_EQ(rtf.substr(kHeader.size()), "{\\*\\htmltag0 <html>}x{\\*\\htmltag0 </html>}}");
  // Only the \ansicpg number follows the argument. In the next check, without the inserted space,
  // the digits would continue the header's final \fs24 and read as \fs2424.
  EXPECT_TRUE(EncapsulateHtmlInRtf("<p>", 65001).starts_with("{\\rtf1\\ansi\\ansicpg65001\\"));
  // Text right after the header is set off from its last control word.
  EXPECT_EQ(EncapsulateHtmlInRtf("24", 1252).substr(kHeader.size()), " 24}");
}

TEST(EncapsulateHtmlInRtf, EscapesSpecialsAndEightBitBytes) {
  const std::string rtf = EncapsulateHtmlInRtf("a{b}c\\d\xe9", 1252);
  // Braces and backslashes get a backslash, the byte 0xE9 becomes \'e9, and the leading space
  // again separates the text from \fs24.
  EXPECT_EQ(rtf.substr(kHeader.size()), " a\\{b\\}c\\\\d\\'e9}");
}

TEST(EncapsulateHtmlInRtf, HtmlComesBackUnchanged) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"text only", "plain words"},
      {"document",
       "<!DOCTYPE html>\r\n<html><head><meta charset=\"windows-1252\"><title>T</title>"
       "<style>\r\np { margin: 0 }\r\n</style></head>\r\n<body>\r\n<p class=\"x\">Hello "
       "<b>bold</b><br>next</p><hr><ul><li>one</li></ul></body></html>\r\n"},
      {"braces and backslashes", "<p title=\"{a}\\b\">{x}\\y\\\\</p>{\\rtf1 not rtf}"},
      {"8-bit bytes in text and tags", "<p alt=\"\xe9\xff\">caf\xe9 \x80\x81\xa0</p>"},
      {"control bytes and lone line ends", std::string("a\rb\nc\r\n\td\x01\x00z", 12)},
      {"line ends inside a tag", "<p\r\nclass=x\n>y</p\r>"},
      {"character references", "&amp;&lt;&gt;&quot;&nbsp;&#233;&#x1F600;&#0;&bogus;&; & x"},
      {"script with markup inside", "<script>if (a<b && c>d) x = '</p>';</script>after"},
      {"unclosed tag", "text <p class=\"x"},
      {"unclosed comment", "<!-- a > b"},
      {"comment with markup", "<!-- <p>{}</p> -->x"},
      {"spaces after control words", "<br> x<br>  y &amp; z"},
      {"digits after a reference rendering", "&#233;123&lt;9"},
  };
  for (const auto& [name, html] : cases) {
    SCOPED_TRACE(name);
    // Each case is wrapped under 1252 and read back; the result must exist and equal the input
    // exactly.
    const auto back = DecapsulateHtmlFromRtf(EncapsulateHtmlInRtf(html, 1252));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, html);
  }
}

TEST(DecapsulateHtmlFromRtf, OnlyForHtmlDocuments) {
  // Only \fromhtml1 marks an HTML document: no marker, \fromtext, \fromhtml0 and empty input all
  // give no value.
  EXPECT_FALSE(DecapsulateHtmlFromRtf("{\\rtf1\\ansi hello}").has_value());
  EXPECT_FALSE(DecapsulateHtmlFromRtf("{\\rtf1\\ansi\\fromtext hello}").has_value());
  EXPECT_FALSE(DecapsulateHtmlFromRtf("{\\rtf1\\fromhtml0 hello}").has_value());
  EXPECT_FALSE(DecapsulateHtmlFromRtf("").has_value());
  EXPECT_EQ(DecapsulateHtmlFromRtf("{\\rtf1\\fromhtml1 hello}"), "hello");
}

TEST(DecapsulateHtmlFromRtf, UnicodeAndCodePages) {
  const auto read = [](std::string_view rtf) { return ReadEncapsulatedHtml(rtf); };
  const auto ansi = read(
      "{\\rtf1\\ansi\\ansicpg1252\\fromhtml1 \\uc1\\u8364?\\'e9{\\*\\htmltag0 "
      "<a title=\"\\u-10179?\\u-8704?\">}}");
  ASSERT_TRUE(ansi.has_value());
  EXPECT_EQ(ansi->codePage, 1252);
  EXPECT_EQ(ansi->html, "&#8364;\xe9<a title=\"&#128512;\">");

  const auto utf8 = read("{\\rtf1\\ansi\\ansicpg65001\\fromhtml1 \\u8364?\\u-10179?\\u-8704?}");
  ASSERT_TRUE(utf8.has_value());
  EXPECT_EQ(utf8->codePage, 65001);
  // Under 65001 the same values come out as UTF-8 bytes instead of references.
  EXPECT_EQ(utf8->html, "\xe2\x82\xac\xf0\x9f\x98\x80");

  // A high surrogate with no partner stays on its own.
  EXPECT_EQ(DecapsulateHtmlFromRtf("{\\rtf1\\fromhtml1 \\u-10179?x}"), "&#55357;x");
}

TEST(DecapsulateHtmlFromRtf, SkipsRtfOnlyContent) {
  const std::string rtf =
      "{\\rtf1\\ansi\\fromhtml1 {\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}"
      "{\\*\\generator x}{\\*\\htmltag0 <p>}\\htmlrtf {\\b bold rtf}\\par\\htmlrtf0 a\\par b\\tab c"
      "{\\*\\htmltag0 \\par <br\\tab>}{\\*\\mhtmltag0 ignored}}";
  // Font and color tables, \* destinations and the \htmlrtf run drop out; \par and \tab become CR
  // LF and a tab, both in text and inside tag groups.
  EXPECT_EQ(DecapsulateHtmlFromRtf(rtf), "<p>a\r\nb\tc\r\n<br\t>");
}

}  // namespace
}  // namespace qlx::outlook::rtf
