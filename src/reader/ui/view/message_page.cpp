#include "reader/ui/view/message_page.h"

#include <QStringList>
#include <QTimer>

#include "reader/ui/view/inert_engine.h"

namespace qlx::reader::ui {
namespace {

// Stands in for the window a link with a target asks for: it learns where the link goes,
// passes that on and loads nothing.
class NewWindowCatcher : public QWebEnginePage {
 public:
  NewWindowCatcher(QWebEngineProfile* profile, MessagePage* opener)
      : QWebEnginePage(profile, opener), m_opener(opener) {
    ApplyInertSettings(settings());
    // A request that never names its address goes too.
    QTimer::singleShot(5000, this, &QObject::deleteLater);
  }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if (!m_done && !url.isEmpty()) {
      m_done = true;
      emit m_opener->linkActivated(url);
      deleteLater();
    }
    return false;
  }

 private:
  MessagePage* m_opener;
  bool m_done = false;
};

// What a page can show itself; every other scheme belongs to another program.
bool IsPageScheme(const QUrl& url) {
  static const QStringList kSchemes = {
      QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
      QStringLiteral("file"), QStringLiteral("data"),  QStringLiteral("about"),
  };
  return kSchemes.contains(url.scheme().toLower());
}

}  // namespace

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
  // A link to another program (mailto: and the like) would be handed to the desktop by the
  // engine itself: it is always offered instead, also before the lock.
  if (type == NavigationTypeLinkClicked && !IsPageScheme(url)) {
    emit linkActivated(url);
    return false;
  }
  if (m_navigationLocked) {
    if (type == NavigationTypeLinkClicked) {
      emit linkActivated(url);
    } else {
      emit navigationRefused(url);
    }
    return false;
  }
  return true;
}

QWebEnginePage* MessagePage::createWindow(WebWindowType /*type*/) {
  if (m_navigationLocked) {
    return new NewWindowCatcher(profile(), this);
  }
  // The reader has no browser windows of its own: a new window never opens.
  return nullptr;
}

}  // namespace qlx::reader::ui
