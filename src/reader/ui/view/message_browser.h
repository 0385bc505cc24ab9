#pragma once

// The embedded browser of the reader page: an inert view of files in the working directory.
// No page JavaScript, no remote loads, no local file outside the working directory, UTF-8 as
// the default text encoding, nothing kept on disk. Its only context menu is the one over a
// link; it counts the remote resources a message asked for and was refused.

#include <QSet>
#include <QUrl>
#include <QWebEngineView>

class QWebEngineProfile;

namespace qlx::reader::ui {

class LocalContentInterceptor;
class MessagePage;

class MessageBrowser : public QWebEngineView {
  Q_OBJECT

 public:
  explicit MessageBrowser(QWidget* parent = nullptr);
  ~MessageBrowser() override;

  /// The directory whose files the view may load.
  void SetContentRoot(const QString& root);
  /// Loads `url`; the count of blocked remote resources starts again.
  void Navigate(const QUrl& url);

  bool NavigationLocked() const;
  void SetNavigationLocked(bool locked);

  /// Counts these addresses as refused too (the engine refuses some before any request).
  void AddBlockedRemote(const QStringList& urls);
  /// How many different remote addresses the shown page asked for and was refused.
  int BlockedRemoteCount() const { return static_cast<int>(m_blockedRemote.size()); }

  MessagePage* Page() const { return m_page; }
  LocalContentInterceptor* Interceptor() const { return m_interceptor; }

 signals:
  /// Every completed navigation, also of "about:blank".
  void navigateComplete(const QUrl& url, bool ok);
  void statusTextChange(const QString& text);
  void navigationRefused(const QUrl& url);
  /// A link the user clicked once navigation is locked; the view stayed where it was.
  void linkActivated(const QUrl& url);
  /// The count of blocked remote resources changed.
  void remoteBlockedChanged(int count);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QWebEngineProfile* m_profile = nullptr;
  LocalContentInterceptor* m_interceptor = nullptr;
  MessagePage* m_page = nullptr;
  QSet<QUrl> m_blockedRemote;
};

}  // namespace qlx::reader::ui
