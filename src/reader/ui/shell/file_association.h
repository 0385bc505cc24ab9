#pragma once

// Registers the sealed-file type with the desktop the freedesktop way, for the current user:
// a shared-mime-info package for "*.<ext>", a desktop entry that opens such files with the
// program, the icons, and the databases updated; none of these when the system's installation
// provides the package and the entry already. The reader becomes the type's default
// application only when the type has none, or its default names an entry that is gone: the
// user's own choice stays. Only files whose content changed are rewritten, and the databases
// are updated only after a change, so a normal start does almost nothing.

#include <QString>
#include <QStringList>

namespace qlx::reader::ui {

/// The media type registered for an extension: "application/x-" + ext.
QString AssociatedMediaType(const QString& ext);

/// The desktop entry's file name (its id).
QString ReaderDesktopFileName();

/// A desktop entry's Exec= value that runs `program` with one file, quoted as desktop
/// entries require when the path holds spaces or other reserved characters.
QString DesktopExecLine(const QString& program);

/// Whether `program` lies in a CMake build tree (a folder above it holds CMakeCache.txt). Such
/// a program is not registered: the desktop would keep opening files with a build that moves
/// or goes, and `make run` writes nothing outside the build tree.
bool RunsFromBuildTree(const QString& program);

/// Writes what is missing or different under $XDG_DATA_HOME and $XDG_CONFIG_HOME (or their
/// defaults) and returns the paths it wrote. The system's folders are those of
/// $XDG_DATA_DIRS and $XDG_CONFIG_DIRS. Throws std::runtime_error naming the file when a
/// file cannot be written; the databases are then not updated.
QStringList RegisterFileAssociation(const QString& ext, const QString& program);

}  // namespace qlx::reader::ui
