/*
 * Decides how a clicked link is treated and builds the dialog and menu around it. ClassifyLink
 * sorts the address into web, mail or other. ConfirmOpenLink uses that kind to choose between a
 * plain notice and a Yes/No question, and shows the address as marked up by LinkAddressHtml.
 * NewLinkMenu stands apart and only copies the encoded address.
 */
#include "reader/ui/view/link_prompt.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>

#include "reader/ui/application_title.h"
#include "reader/ui/i18n/code_texts.h"
#include "reader/ui/i18n/view_texts.h"

namespace qlx::reader::ui {

// A web link needs a host, so "http:foo" with no "//host" is Other. A mail link needs a path, so a
// bare "mailto:" is Other too.
LinkKind ClassifyLink(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if ((scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
       scheme == QLatin1String("ftp")) &&
      !url.host().isEmpty()) {
    return LinkKind::Web;
  }
  if (scheme == QLatin1String("mailto") && !url.path().isEmpty()) {
    return LinkKind::Mail;
  }
  return LinkKind::Other;
}

QString LinkAddressHtml(const QUrl& url) {
  const QString whole = QString::fromLatin1(url.toEncoded());
  const qsizetype scheme = whole.indexOf(QStringLiteral("://"));
  if (url.host().isEmpty() || scheme < 0) {
    return whole.toHtmlEscaped();
  }
  // The authority runs to the first "/", "?" or "#"; the host (with its port) follows the
  // last "@" in it, so user information that looks like a host is not mistaken for it.
  const qsizetype authority = scheme + 3;
  qsizetype end = whole.size();
  for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
    const qsizetype at = whole.indexOf(stop, authority);
    if (at >= 0 && at < end) {
      end = at;
    }
  }
  // Searching back from end - 1 can find an "@" before the authority; only one inside it counts.
  const qsizetype user = whole.lastIndexOf(QLatin1Char('@'), end - 1);
  const qsizetype host = user >= authority ? user + 1 : authority;
  return whole.left(host).toHtmlEscaped() + QStringLiteral("<b>") +
         whole.mid(host, end - host).toHtmlEscaped() + QStringLiteral("</b>") +
         whole.mid(end).toHtmlEscaped();
}

bool ConfirmOpenLink(QWidget* parent, const QUrl& url) {
  const LinkKind kind = ClassifyLink(url);
  QMessageBox box(parent);
  box.setObjectName(QStringLiteral("LinkPrompt"));
  box.setWindowTitle(ApplicationTitle());
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(LinkAddressHtml(url));
  // The address is already escaped, so switching this label to rich text only adds the bold. The
  // main text stays plain.
  if (auto* address = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
    address->setTextFormat(Qt::RichText);
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  if (kind == LinkKind::Other) {
    box.setIcon(QMessageBox::Information);
    box.setText(LoadText(kLinkNotOpened));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return false;
  }
  box.setIcon(QMessageBox::Question);
  box.setText(LoadText(kind == LinkKind::Mail ? kMailLinkQuestion : kOpenLinkQuestion));
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  // Enter alone does not open anything.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

QMenu* NewLinkMenu(const QUrl& url, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("LinkMenu"));
  QAction* copy = menu->addAction(LoadText(kCopyLinkAddress));
  copy->setObjectName(QStringLiteral("actCopyLinkAddress"));
  QObject::connect(copy, &QAction::triggered, menu, [url] {
    QGuiApplication::clipboard()->setText(QString::fromLatin1(url.toEncoded()));
  });
  return menu;
}

}  // namespace qlx::reader::ui
