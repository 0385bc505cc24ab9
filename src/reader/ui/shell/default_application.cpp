/*
 * Finds the default application for a media type by walking the mimeapps.list files in order of
 * importance. It returns the first desktop id named for the type whose entry file exists.
 * MimeAppsListFiles builds that order from the config and data locations and the current desktops.
 * DefaultsIn reads one file's [Default Applications] value, and DesktopEntryInstalled looks for
 * the entry in the applications folders.
 */
#include "reader/ui/shell/default_application.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qlx::reader::ui {
namespace {

// The lower-cased names of $XDG_CURRENT_DESKTOP, whose NAME-mimeapps.list come first.
QStringList CurrentDesktops() {
  // Example: XDG_CURRENT_DESKTOP=GNOME:Unity gives gnome and unity; empty parts between colons are
  // dropped.
  QStringList names;
  for (const QString& name :
       qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    names.append(name.toLower());
  }
  return names;
}

// The desktop ids that `key` has in the [Default Applications] group of `path`.
QStringList DefaultsIn(const QString& path, const QString& key) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  bool inGroup = false;
  // A group header switches inGroup on or off, and the first line with the key inside a [Default
  // Applications] group decides the result. A file that cannot be opened names nothing.
  for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inGroup = line == QLatin1String("[Default Applications]");
    } else if (inGroup && line.section(QLatin1Char('='), 0, 0).trimmed() == key) {
      QStringList ids;
      // Example: key=a.desktop;b.desktop; gives a.desktop and b.desktop; empty items from a
      // trailing semicolon are dropped.
      for (const QString& id : line.section(QLatin1Char('='), 1).split(QLatin1Char(';'))) {
        if (!id.trimmed().isEmpty()) {
          ids.append(id.trimmed());
        }
      }
      return ids;
    }
  }
  return {};
}

}  // namespace

QStringList MimeAppsListFiles() {
  QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
  for (const QString& data :
       QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    folders.append(data + QStringLiteral("/applications"));
  }
  const QStringList desktops = CurrentDesktops();
  QStringList files;
  for (const QString& folder : folders) {
    // Within each folder the desktop-specific lists come before the plain mimeapps.list. Config
    // folders come before the data applications folders, each in QStandardPaths order.
    for (const QString& desktop : desktops) {
      files.append(folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list"));
    }
    files.append(folder + QStringLiteral("/mimeapps.list"));
  }
  return files;
}

bool DesktopEntryInstalled(const QString& id) {
  // An empty id or one holding a slash is never looked up, so an id cannot point into another
  // folder.
  if (id.isEmpty() || id.contains(QLatin1Char('/'))) {
    return false;
  }
  // A "-" in an id may stand for a subfolder: kde-foo.desktop is also kde/foo.desktop.
  QStringList relatives{id};
  QString relative = id;
  // Dashes become slashes one by one, left to right, and each step is kept: a-b-c.desktop also
  // tries a/b-c.desktop and a/b/c.desktop.
  for (qsizetype dash = relative.indexOf(QLatin1Char('-')); dash >= 0;
       dash = relative.indexOf(QLatin1Char('-'), dash + 1)) {
    relative[dash] = QLatin1Char('/');
    relatives.append(relative);
  }
  for (const QString& data :
       QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    for (const QString& path : relatives) {
      if (QFileInfo(data + QStringLiteral("/applications/") + path).isFile()) {
        return true;
      }
    }
  }
  return false;
}

QString DefaultApplication(const QString& mediaType) {
  for (const QString& list : MimeAppsListFiles()) {
    // A listed id that is not installed is passed over for the next id, then for the next file.
    for (const QString& id : DefaultsIn(list, mediaType)) {
      if (DesktopEntryInstalled(id)) {
        return id;
      }
    }
  }
  return {};
}

}  // namespace qlx::reader::ui
