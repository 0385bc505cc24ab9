#pragma once

// The sealed files opened last, newest first, kept in the reader's settings.

#include <QStringList>

namespace qlx::reader::ui {

inline constexpr int kMaxRecentFiles = 10;

/// The remembered files, newest first, at most kMaxRecentFiles.
QStringList RecentFiles();

/// Puts `path` (made absolute) first; an older entry of the same file goes, the oldest beyond
/// the limit too.
void AddRecentFile(const QString& path);

/// Forgets `path`.
void RemoveRecentFile(const QString& path);

}  // namespace qlx::reader::ui
