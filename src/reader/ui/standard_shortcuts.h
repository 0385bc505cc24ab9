#pragma once

// The standard key of each command that has one, as the desktop defines it (Ctrl+O, Ctrl+W,
// Ctrl+Q, Ctrl+S, F1 ...), with the common key where the platform's scheme has none.

#include <QKeySequence>
#include <QList>

class QObject;

namespace qlx::reader::ui {

struct StandardShortcut {
  const char* action;  // object name of the action
  QKeySequence::StandardKey key;
  QKeyCombination fallback;  // when the platform binds nothing to `key`
};

/// The commands of the main window with a standard key.
QList<StandardShortcut> MainWindowShortcuts();

/// The keys for one entry: the platform's, else the fallback.
QList<QKeySequence> ShortcutKeys(const StandardShortcut& shortcut);

/// Gives every direct child action of `owner` named in `shortcuts` its keys.
void ApplyShortcuts(QObject* owner, const QList<StandardShortcut>& shortcuts);

}  // namespace qlx::reader::ui
