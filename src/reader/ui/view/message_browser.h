#pragma once

// The embedded browser of the reader page: an inert view of files in the working directory.
// No page JavaScript, no remote loads, no local file outside the working directory, no
// context menu, UTF-8 as the default text encoding, nothing kept on disk.

#include <QList>
#include <QPair>
#include <QStringList>
#include <QWebEngineView>
#include <functional>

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
  void Navigate(const QUrl& url);

  bool NavigationLocked() const;
  void SetNavigationLocked(bool locked);

  /// Reads the "src" of every image of the top document, in document order (application
  /// world; page scripts stay off).
  void ReadImageSources(std::function<void(const QStringList&)> done);
  /// Writes image sources by index.
  void WriteImageSources(const QList<QPair<int, QString>>& sources,
                         std::function<void()> done = {});

  MessagePage* Page() const { return m_page; }
  LocalContentInterceptor* Interceptor() const { return m_interceptor; }

 signals:
  /// Every completed navigation, also of "about:blank".
  void navigateComplete(const QUrl& url, bool ok);
  void statusTextChange(const QString& text);
  void navigationRefused(const QUrl& url);

 private:
  QWebEngineProfile* m_profile = nullptr;
  LocalContentInterceptor* m_interceptor = nullptr;
  MessagePage* m_page = nullptr;
};

}  // namespace qlx::reader::ui
