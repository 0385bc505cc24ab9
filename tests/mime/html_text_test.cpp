/*
 * Tests for turning HTML into plain text and for finding and rewriting a charset declared in a
 * meta tag. Each table case pairs an input with its exact expected output, and a failure reports
 * the input.
 */
#include "mime/html_text.h"

#include <gtest/gtest.h>

namespace qlx::mime {
namespace {

TEST(HtmlToText, RendersBlocksEntitiesAndDropsWhatIsNotText) {
  struct Case {
    const char* html;
    const char* text;
  } cases[] = {
      {"<p>one</p><p>two</p>", "one\n\ntwo"},
      {"a<br>b<br/>c", "a\nb\nc"},
      {"<div>a</div><div>b</div>", "a\nb"},
      {"<ul><li>x</li><li>y</li></ul>", "- x\n- y"},
      {"<h1>Title</h1>text", "Title\n\ntext"},
      {"spread   over\n\n lines", "spread over lines"},
      {"&lt;b&gt; &amp; &quot;q&quot; &#228; &#xE4; &mdash; &nbsp;x",
       "<b> & \"q\" \xC3\xA4 \xC3\xA4 "
       "\xE2\x80\x94  x"},
      {"AT&T &unknown; &#; a&b", "AT&T &unknown; &#; a&b"},
      {"<script>alert('<p>no</p>')</script>kept<style>p{}</style>", "kept"},
      {"<html><head><title>T</title><meta charset=utf-8></head><body>b</body></html>", "b"},
      {"<!-- hidden <p> -->shown", "shown"},
      {"<pre>a  b\n  c</pre>after", "a  b\n  c\n\nafter"},
      {"<table><tr><td>1</td><td>2</td></tr><tr><td>3</td></tr></table>", "1 2\n3"},
      {"<img src=\"x.png\" alt=\"a > b\">text", "text"},
      {"2 < 3 and 4 > 1", "2 < 3 and 4 > 1"},
      {"", ""},
      {"<p>\n</p><p></p><p>x</p>", "x"},
      {"before<script>never closed<p>gone", "before"},
      {"<title>a<title>b<p>text</p>", "ab\n\ntext"},
      {"<style>a</style>b<style>c</style>d", "bd"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HtmlToText(c.html), c.text) << c.html;
}

TEST(HtmlDeclaredCharset, FindsTheCharsetOfAMetaTagInTheHead) {
  struct Case {
    const char* html;
    std::optional<std::string> charset;
  } cases[] = {
      {"<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
       "</head>",
       "iso-8859-1"},
      {"<head><META CHARSET='windows-1252'></head>", "windows-1252"},
      {"<head><meta charset = \"utf-8\" /></head>", "utf-8"},
      {"<head><title>charset=x</title></head>", std::nullopt},
      {"<head></head><body><meta charset=utf-8></body>", std::nullopt},
      {"<p>no head</p>", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HtmlDeclaredCharset(c.html), c.charset) << c.html;
}

TEST(HtmlRedeclaredCharset, ReplacesEveryDeclarationInTheHeadOnly) {
  struct Case {
    const char* html;
    const char* redeclared;
  } cases[] = {
      {"<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
       "<META CHARSET='windows-1252'></head>",
       "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
       "<META CHARSET='utf-8'></head>"},
      {"<head><meta charset = \"utf-8\" /></head>", "<head><meta charset = \"utf-8\" /></head>"},
      {"<head></head><body><meta charset=latin1></body>",
       "<head></head><body><meta charset=latin1></body>"},
      {"<p>no declaration</p>", "<p>no declaration</p>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HtmlRedeclaredCharset(c.html, "utf-8"), c.redeclared) << c.html;
}

}  // namespace
}  // namespace qlx::mime
