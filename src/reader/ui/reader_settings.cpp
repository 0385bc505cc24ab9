/*
 * Opens the reader's INI settings in the user scope under a fixed organization and application
 * name. It remembers the last folder for each file-dialog kind under the key "folders/<kind>".
 */
#include "reader/ui/reader_settings.h"

#include <QDir>
#include <QFileInfo>

namespace qlx::reader::ui {

std::unique_ptr<QSettings> ReaderSettings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("quorlex-inkvault"),
                                     QStringLiteral("inkvault-reader"));
}

QString ReaderSettingsPath() {
  return ReaderSettings()->fileName();
}

QString LastFolder(const QString& kind) {
  const QString folder = ReaderSettings()->value(QStringLiteral("folders/") + kind).toString();
  // A stored folder that no longer exists, or no stored value at all, falls back to the home
  // directory.
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
    return folder;
  }
  return QDir::homePath();
}

void RememberFolder(const QString& kind, const QString& file) {
  const QFileInfo info(file);
  // For "/a/b/file" this stores "/a/b". A path to a folder stores that folder itself, made
  // absolute.
  const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
  ReaderSettings()->setValue(QStringLiteral("folders/") + kind, folder);
}

}  // namespace qlx::reader::ui
