/*
 * Prints a message to the terminal without writing any files: a header block of labelled lines, a
 * blank line, then the body. The controller gets an empty work directory and writeFiles off, so
 * only its document and view are used. Header values go through WideToSystem, while the body is
 * built as UTF-8 and converted to the system charset only at the end.
 */
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/message_source.h"
#include "mime/charsets.h"
#include "mime/html_text.h"
#include "reader/core/conversions.h"
#include "reader/core/message_controller.h"

namespace qlx::cli {
namespace {

// UTF-8 text in the terminal's character set.
std::string ForTerminal(const std::string& utf8) {
  const mime::CharsetId system = mime::SystemCharset();
  // When the terminal already uses UTF-8, the text is returned as it is and no conversion runs.
  return system == mime::kCharsetUtf8 ? utf8 : mime::ConvertText(utf8, mime::kCharsetUtf8, system);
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
  // Cc is printed only when the view marks it visible, whereas To is always printed, even when
  // empty.
  if (view.ccVisible)
    label("Cc:", view.cc);
  if (!view.attachments.empty()) {
    std::u16string names;
    // Captions are joined with ", ", so two attachments a.pdf and b.png give "Attachments: a.pdf,
    // b.png".
    for (const auto& item : view.attachments) {
      if (!names.empty())
        names += u", ";
      names += item.caption;
    }
    label("Attachments:", names);
  }
  text += "\n";
  std::string body;
  // Plain text lines take precedence, and HTML is flattened to text only when there are none. With
  // neither, the body stays empty and only the header block is printed.
  if (!document.TextLines.empty()) {
    body = document.TextLines.JoinedWith("\n");
  } else if (!document.HtmlLines.empty()) {
    body = mime::HtmlToText(mime::HtmlAsUtf8(document.HtmlLines.JoinedWith("\n")));
    // A trailing newline is added only to non-empty text converted from HTML.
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
  WarnWhenIncomplete(controller.Message().RootPart());
  return 0;
}

}  // namespace qlx::cli
