#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/message_source.h"
#include "mime/charsets.h"
#include "mime/mime_part_html.h"
#include "reader/core/conversions.h"
#include "reader/core/html_text.h"
#include "reader/core/message_controller.h"

namespace qlx::cli {
namespace {

// UTF-8 text in the terminal's character set.
std::string ForTerminal(const std::string& utf8) {
  const mime::CharsetId system = mime::SystemCharset();
  return system == mime::kCharsetUtf8 ? utf8 : mime::ConvertText(utf8, mime::kCharsetUtf8, system);
}

// The HTML body as UTF-8: it was converted into UTF-8 unless it declares its own charset.
std::string HtmlAsUtf8(const std::string& html) {
  if (!mime::detail::HtmlDeclaresCharset(html))
    return html;
  const std::optional<std::string> name = reader::HtmlDeclaredCharset(html);
  const mime::CharsetId charset = name ? mime::CharsetFromName(*name) : mime::kCharsetUtf8;
  return mime::ConvertText(html, charset, mime::kCharsetUtf8);
}

std::string ShowText(const reader::ViewerDocument& document, const reader::MessageView& view) {
  std::string text;
  auto label = [&text](const char* caption, const std::u16string& value) {
    text += std::string(caption) + " " + reader::WideToSystem(value) + "\n";
  };
  label("Subject:", view.subject);
  label("From:", view.from);
  label("Date:", view.date);
  label("To:", view.to);
  if (view.ccVisible)
    label("Cc:", view.cc);
  if (!view.attachments.empty()) {
    std::u16string names;
    for (const auto& item : view.attachments) {
      if (!names.empty())
        names += u", ";
      names += item.caption;
    }
    label("Attachments:", names);
  }
  text += "\n";
  std::string body;
  if (!document.TextLines.empty()) {
    body = document.TextLines.JoinedWith("\n");
  } else if (!document.HtmlLines.empty()) {
    body = reader::HtmlToText(HtmlAsUtf8(document.HtmlLines.JoinedWith("\n")));
    if (!body.empty())
      body += "\n";
  }
  return text + ForTerminal(body);
}

}  // namespace

int RunShow(const CommandLine& line) {
  reader::MessageController controller("", reader::RenderOptions{.writeFiles = false});
  OpenMessage(line, controller);
  const std::string text = ShowText(controller.Document(), controller.View());
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

}  // namespace qlx::cli
