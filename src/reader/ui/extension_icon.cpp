/*
 * Finds the desktop icon for an extension by matching the name "file" plus the extension against
 * Qt's MIME database. It tries the type's own and generic theme icons, then a generic text icon,
 * then the style's file icon.
 */
#include "reader/ui/extension_icon.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QStyle>

namespace qlx::reader::ui {

QIcon ExtensionIcon(const QString& ext) {
  const QMimeDatabase database;
  const QMimeType type =
      database.mimeTypeForFile(QStringLiteral("file") + ext, QMimeDatabase::MatchExtension);
  for (const QString& name : {type.iconName(), type.genericIconName()}) {
    if (!name.isEmpty() && QIcon::hasThemeIcon(name)) {
      return QIcon::fromTheme(name);
    }
  }
  if (QIcon::hasThemeIcon(QStringLiteral("text-x-generic"))) {
    return QIcon::fromTheme(QStringLiteral("text-x-generic"));
  }
  return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

}  // namespace qlx::reader::ui
