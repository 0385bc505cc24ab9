#include "reader/ui/view/message_page.h"

namespace qlx::reader::ui {

MessagePage::MessagePage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {}

bool MessagePage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                          bool /*isMainFrame*/) {
  if (type == NavigationTypeTyped) {
    // Only the reader itself loads pages this way.
    return true;
  }
  if (type == NavigationTypeRedirect) {
    // A message never moves itself elsewhere (meta refresh, redirects).
    return false;
  }
  if (m_navigationLocked) {
    emit navigationRefused(url);
    return false;
  }
  return true;
}

QWebEnginePage* MessagePage::createWindow(WebWindowType /*type*/) {
  if (m_navigationLocked) {
    emit navigationRefused(QUrl());
  }
  // The reader has no browser windows of its own: a new window never opens.
  return nullptr;
}

}  // namespace qlx::reader::ui
