/*
 * Decides which requests a message page may make and blocks the rest. The interceptor checks every
 * request against the root it holds and reports each refused one through blocked. IsRemoteUrl lets
 * listeners tell fetches from elsewhere apart from the message's own local files.
 */
#include "reader/ui/view/local_content_interceptor.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace qlx::reader::ui {

bool IsAllowedMessageUrl(const QUrl& url, const QString& root) {
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("data") || scheme == QLatin1String("about")) {
    return true;
  }
  // A file URL with a host names another machine, and an empty root allows no files at all.
  if (scheme != QLatin1String("file") || root.isEmpty() || !url.host().isEmpty()) {
    return false;
  }
  // Symbolic links and ".." are resolved first, so neither leads out of the directory.
  const QString rootPath = QFileInfo(root).canonicalFilePath();
  if (rootPath.isEmpty()) {
    return false;
  }
  const QFileInfo target(QDir::cleanPath(url.toLocalFile()));
  QString targetPath = target.canonicalFilePath();
  if (targetPath.isEmpty()) {
    // A file that does not exist yet: judge the folder it would be in.
    const QString folder = target.dir().canonicalPath();
    if (folder.isEmpty()) {
      return false;
    }
    targetPath = folder + QLatin1Char('/') + target.fileName();
  }
  return targetPath == rootPath || targetPath.startsWith(rootPath + QLatin1Char('/'));
}

bool IsRemoteUrl(const QUrl& url) {
  static const QStringList kNetworkSchemes = {
      QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
      QStringLiteral("ws"),   QStringLiteral("wss"),
  };
  return kNetworkSchemes.contains(url.scheme().toLower()) || !url.host().isEmpty();
}

LocalContentInterceptor::LocalContentInterceptor(QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent) {}

void LocalContentInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
  if (!IsAllowedMessageUrl(info.requestUrl(), m_root)) {
    info.block(true);
    emit blocked(info.requestUrl());
  }
}

}  // namespace qlx::reader::ui
