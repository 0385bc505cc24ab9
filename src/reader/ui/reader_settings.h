#pragma once

// The reader's remembered choices (recent files, last folders): one INI file under
// $XDG_CONFIG_HOME/quorlex-inkvault/, beside the user's registry file.

#include <QSettings>
#include <QString>
#include <memory>

namespace qlx::reader::ui {

/// The settings store of the reader; each call gives a fresh handle on the same file.
std::unique_ptr<QSettings> ReaderSettings();

/// Where that file lives, for the About box.
QString ReaderSettingsPath();

/// The folder a file dialog of the given kind ("open", "save") starts in: the one used last,
/// else the user's home.
QString LastFolder(const QString& kind);
/// Remembers the folder of `file` (or `file` itself when it is a folder) for that kind.
void RememberFolder(const QString& kind, const QString& file);

}  // namespace qlx::reader::ui
