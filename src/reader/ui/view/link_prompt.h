#pragma once

// What the reader does with a link the user clicked in a message: the view never follows it;
// the user is asked first, with the whole address shown and its host set apart, so a link
// whose text says one place cannot quietly lead to another. Web links go to the browser,
// mailto: links to the mail program, anything else is not opened.

#include <QString>
#include <QUrl>

class QMenu;
class QWidget;

namespace qlx::reader::ui {

enum class LinkKind { Web, Mail, Other };

LinkKind ClassifyLink(const QUrl& url);

/// The address as rich text: every character escaped, the host in bold. Percent-encoding and
/// the ASCII form of international host names are shown, so look-alike letters stand out.
QString LinkAddressHtml(const QUrl& url);

/// Asks whether to open the link (named "LinkPrompt"); true for Yes. A link of another kind
/// is only shown, and false returned.
bool ConfirmOpenLink(QWidget* parent, const QUrl& url);

/// The view's context menu over a link: only "Copy link address" (action
/// "actCopyLinkAddress"), which puts the whole address on the clipboard.
QMenu* NewLinkMenu(const QUrl& url, QWidget* parent);

}  // namespace qlx::reader::ui
