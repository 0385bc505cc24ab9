/*
 * Creates the status label and wires it to the browser's hovered-link signal. Plain text keeps a
 * hovered address from being read as markup.
 */
#include "reader/ui/view/status_text.h"

#include <QLabel>
#include <QStatusBar>

#include "reader/ui/view/message_browser.h"

namespace qlx::reader::ui {

QLabel* AddStatusText(QStatusBar* bar, MessageBrowser* browser) {
  auto* text = new QLabel(bar);
  text->setObjectName(QStringLiteral("StatusText"));
  text->setTextFormat(Qt::PlainText);
  bar->addWidget(text, 1);
  QObject::connect(browser, &MessageBrowser::statusTextChange, text, &QLabel::setText);
  return text;
}

}  // namespace qlx::reader::ui
