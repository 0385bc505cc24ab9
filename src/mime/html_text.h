#pragma once

// A readable plain-text rendering of an HTML document.

#include <optional>
#include <string>
#include <string_view>

namespace qlx::mime {

/// The text of UTF-8 HTML as UTF-8 lines joined with "\n": block elements (p, div, br, li,
/// tr, headings, ...) start new lines, list items get "- ", runs of white space collapse
/// outside <pre>, character references are decoded, and comments, <script>, <style>,
/// <head> and <title> contents are dropped. At most one empty line stands between blocks.
std::string HtmlToText(std::string_view html);

/// The character-set name an HTML document declares in a <meta> tag of its head (the
/// charset= of http-equiv Content-Type or of <meta charset>), or nothing.
std::optional<std::string> HtmlDeclaredCharset(std::string_view html);

/// `html` with every charset name its <meta> tags declare replaced by `charset`: for a body
/// whose bytes were converted into that charset.
std::string HtmlRedeclaredCharset(std::string_view html, std::string_view charset);

/// A rendered HTML body as UTF-8: the reader converts a body into UTF-8 unless it declares
/// its own charset, in which case its bytes are still in that charset.
std::string HtmlAsUtf8(const std::string& html);

}  // namespace qlx::mime
