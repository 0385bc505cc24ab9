/*
 * Gathers what the printer needs from the controller's current view into a PrintedMessage:
 * translated header captions paired with their values, attachment captions, the body file as a
 * file URL, the working directory as the load root, and the document's inline image map.
 */
#include "reader/ui/print/printed_message.h"

#include <QFileInfo>

#include "reader/ui/i18n/code_texts.h"
#include "reader/ui/i18n/view_texts.h"
#include "reader/ui/qt_text.h"

namespace qlx::reader::ui {
namespace {

// The header panel's captions, looked up in the catalog under the same texts.
constexpr i18n::ResourceString kSubject{"Subject:"};
constexpr i18n::ResourceString kFrom{"From:"};
constexpr i18n::ResourceString kDate{"Date:"};
constexpr i18n::ResourceString kTo{"To:"};
constexpr i18n::ResourceString kCc{"Cc:"};

}  // namespace

PrintedMessage PrintedMessageOf(const MessageController& controller) {
  const MessageView& view = controller.View();
  PrintedMessage printed;
  printed.header = {{LoadText(kSubject), ToQString(view.subject)},
                    {LoadText(kFrom), ToQString(view.from)},
                    {LoadText(kDate), ToQString(view.date)},
                    {LoadText(kTo), ToQString(view.to)}};
  // Cc becomes a fifth row only when the view marks it visible. The other four rows are always
  // there, even when a value is empty.
  if (view.ccVisible) {
    printed.header.append({LoadText(kCc), ToQString(view.cc)});
  }
  printed.attachmentsCaption = LoadText(kPrintAttachments);
  for (const AttachmentItem& item : view.attachments) {
    printed.attachments.append(ToQString(item.caption));
  }
  if (!view.bodyFile.empty()) {
    // Core paths are 8-bit local text, so they are decoded with fromLocal8Bit. An empty path
    // leaves body empty, which the printer loads as about:blank.
    printed.body = QUrl::fromLocalFile(QString::fromLocal8Bit(view.bodyFile.c_str()));
  }
  printed.root = QString::fromLocal8Bit(controller.WorkDir().c_str());
  printed.inlineMap = controller.Document().InlineMap;
  return printed;
}

}  // namespace qlx::reader::ui
