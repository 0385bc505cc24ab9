#pragma once

// The page of the message view. The reader's own loads always pass; the page never redirects
// itself; once navigation is locked, the page stays as it is: a clicked link (also one meant
// for a new window) is handed to the reader to offer, and form posts and other requests are
// refused and reported.

#include <QWebEnginePage>

namespace qlx::reader::ui {

class MessagePage : public QWebEnginePage {
  Q_OBJECT

 public:
  MessagePage(QWebEngineProfile* profile, QObject* parent);

  bool NavigationLocked() const { return m_navigationLocked; }
  void SetNavigationLocked(bool locked) { m_navigationLocked = locked; }

 signals:
  /// A navigation or a new window was refused because navigation is locked.
  void navigationRefused(const QUrl& url);
  /// The user clicked a link while navigation is locked; the page did not follow it.
  void linkActivated(const QUrl& url);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  bool m_navigationLocked = false;
};

}  // namespace qlx::reader::ui
