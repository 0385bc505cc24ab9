#pragma once

// Lets the message view load nothing but files inside the working directory, data: and
// about: URLs. Remote schemes and every other local file are blocked, with no way around it,
// as clients that trust their mail do.

#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

namespace qlx::reader::ui {

/// True when `url` may be loaded by a page shown from `root` (an absolute directory path).
bool IsAllowedMessageUrl(const QUrl& url, const QString& root);

/// True for what a message fetches from elsewhere (web, ftp, a file on another host), as
/// opposed to its own parts.
bool IsRemoteUrl(const QUrl& url);

class LocalContentInterceptor : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT

 public:
  explicit LocalContentInterceptor(QObject* parent = nullptr);

  void SetRoot(const QString& root) { m_root = root; }
  const QString& Root() const { return m_root; }

  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

 signals:
  void blocked(const QUrl& url);

 private:
  QString m_root;
};

}  // namespace qlx::reader::ui
