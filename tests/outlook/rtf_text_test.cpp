#include "outlook/rtf/rtf_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outlook/rtf/html_rtf.h"

namespace qlx::outlook::rtf {
namespace {

// One table row: an RTF input and the UTF-16 text expected from it.
struct TextCase {
  const char* name;
  std::string rtf;
  std::u16string text;
};

TEST(RtfToText, ReadsTheDocumentText) {
  const std::vector<TextCase> cases = {
      {"paragraphs", "{\\rtf1\\ansi Hello\\par World\\line again}", u"Hello\r\nWorld\r\nagain"},
      {"delimiter space belongs to the word", "{\\rtf1 \\b bold\\b0  plain}", u"bold plain"},
      {"source line ends are not text", "{\\rtf1 one\r\ntwo\r\n\\par\r\nthree}",
       u"onetwo\r\nthree"},
      {"tab and cell", "{\\rtf1 a\\tab b\\cell c}", u"a\tb\tc"},
      {"escaped specials", "{\\rtf1 \\{x\\}\\\\}", u"{x}\\"},
      {"hex byte under ansicpg1252", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}", u"caf\u00e9"},
      {"hex byte without a code page reads as 1252", "{\\rtf1 \\'80}", u"\u20ac"},
      {"hex byte under ansicpg1251", "{\\rtf1\\ansi\\ansicpg1251 \\'c4\\'e0}", u"\u0414\u0430"},
      {"double-byte code page", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}", u"\u3042"},
      {"font charset beats the code page",
       "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial;}}"
       "\\'e9{\\f1 \\'e9}\\'e9}",
       u"\u00e9\u0439\u00e9"},
      {"unicode with one fallback", "{\\rtf1\\uc1 \\u8364?5}", u"\u20ac5"},
      {"unicode with a hex fallback", "{\\rtf1\\uc1 \\u233\\'e9x}", u"\u00e9x"},
      {"unicode with two fallbacks", "{\\rtf1\\uc2 \\u8364??5}", u"\u20ac5"},
      {"unicode without fallback", "{\\rtf1\\uc0 \\u8364 5}", u"\u20ac5"},
      {"negative unicode value", "{\\rtf1 \\u-10179?\\u-8704?}", u"\U0001F600"},
      {"fallback skipping stops at a group end", "{\\rtf1\\uc3 {\\u8364?}ab}", u"\u20acab"},
      {"control symbols", "{\\rtf1 a\\~b\\-c\\_d}", u"a\u00a0bc\u2011d"},
      {"named characters", "{\\rtf1 \\lquote x\\rquote \\emdash \\bullet}",
       u"\u2018x\u2019\u2014\u2022"},
      {"skipped destinations",
       "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}{\\stylesheet{Normal;}}"
       "{\\info{\\title T}{\\author A}}{\\header H}{\\footer F}{\\*\\generator G}"
       "{\\pict\\wmetafile8 0102}{\\object{\\objdata 00}}{\\*\\unknown U}text}",
       u"text"},
      {"field result kept, instruction skipped",
       "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}", u"link"},
      {"binary data skipped", "{\\rtf1 a{\\*\\blob\\bin3 }}}}b}", u"ab"},
      {"htmlrtf runs skipped", "{\\rtf1 a\\htmlrtf b\\par\\htmlrtf0 c}", u"ac"},
      {"htmlrtf ends with its group", "{\\rtf1 {\\htmlrtf a}b}", u"b"},
      {"unbalanced closing braces", "}}{\\rtf1 a}}}b", u"ab"},
      {"unclosed groups", "{\\rtf1 {{{a", u"a"},
      {"lone backslash and broken hex", "{\\rtf1 a\\'zzb\\", u"azzb"},
      {"long control word and huge parameter", "{\\rtf1 \\uc99999999999999 \\u8364 x}", u"\u20ac"},
      {"empty", "", u""},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RtfToText(c.rtf), c.text);
  }
}

TEST(RtfToText, DeepNestingNeitherRecursesNorLeaksState) {
  // 200000 open braces, then x, then as many closes; once they all close, y must still read as
  // text of the outer group.
  const std::string deep =
      "{\\rtf1 " + std::string(200000, '{') + "x" + std::string(200000, '}') + "y}";
  EXPECT_EQ(RtfToText(deep), u"xy");
  // A skipped destination deep down ends with its group even beyond the kept depth.
  const std::string skipped =
      "{\\rtf1 " + std::string(1000, '{') + "{\\*\\x hidden}z" + std::string(1000, '}') + "w}";
  // z and w follow the hidden group, so their presence shows the skipping ended with that group.
  EXPECT_EQ(RtfToText(skipped), u"zw");
}

TEST(RtfToText, EncapsulatedHtmlReadsAsItsText) {
  const std::string html =
      "<html><head><title>Title</title><style>p {color: red}</style></head>\r\n"
      "<body><p>Hello &amp; goodbye</p>\r\n<p>caf\xe9</p></body></html>\r\n";
  // The two paragraphs come out separated by two CR LF pairs, &amp; reads as &, and the title and
  // style text do not appear.
  EXPECT_EQ(RtfToText(EncapsulateHtmlInRtf(html, 1252)), u"Hello & goodbye\r\n\r\ncaf\u00e9");
}

TEST(RtfToText, HandWrittenEncapsulatedHtml) {
  // The form other writers use: RTF-only paragraph marks between \htmlrtf and \htmlrtf0.
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\fromhtml1 \\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
      "{\\*\\htmltag19 <html>}{\\*\\htmltag50 <body>}\\htmlrtf \\lang1033 \\htmlrtf0 "
      "{\\*\\htmltag64 <p>}One\\htmlrtf\\par\\htmlrtf0{\\*\\htmltag72 </p>}"
      "{\\*\\htmltag64 <p>}Two {\\*\\htmltag84 &lt;}\\htmlrtf <\\htmlrtf0  three"
      "{\\*\\htmltag72 </p>}{\\*\\htmltag58 </body>}{\\*\\htmltag27 </html>}}";
  // Both the \lang run and the \par between \htmlrtf and \htmlrtf0 are dropped from the HTML.
  EXPECT_EQ(DecapsulateHtmlFromRtf(rtf),
            "<html><body><p>One</p><p>Two &lt; three</p></body></html>");
  // As text, the &lt; tag group gives < and the \htmlrtf < is dropped. Of the two spaces after
  // \htmlrtf0, the first delimits the control word, which leaves one space before three.
  EXPECT_EQ(RtfToText(rtf), u"One\r\n\r\nTwo < three");
}

}  // namespace
}  // namespace qlx::outlook::rtf
