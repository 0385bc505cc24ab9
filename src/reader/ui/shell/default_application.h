#pragma once

// The desktop's default application for a media type, read the way the freedesktop
// "Association between MIME types and applications" rules read it: the [Default Applications]
// groups of every mimeapps.list (desktop-specific ones first) in $XDG_CONFIG_HOME,
// $XDG_CONFIG_DIRS, $XDG_DATA_HOME/applications and $XDG_DATA_DIRS/applications, most
// important first; the first listed desktop entry that is installed is the default.

#include <QString>
#include <QStringList>

namespace qlx::reader::ui {

/// The mimeapps.list files that can name defaults, most important first.
QStringList MimeAppsListFiles();

/// Whether the desktop entry `id` (e.g. "org.example.App.desktop", or "vendor-app.desktop"
/// kept as vendor/app.desktop) is installed in an applications folder of the data dirs.
bool DesktopEntryInstalled(const QString& id);

/// The id of the type's default application, or an empty string when no mimeapps.list names
/// one that is installed.
QString DefaultApplication(const QString& mediaType);

}  // namespace qlx::reader::ui
