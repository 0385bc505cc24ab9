/*
 * Holds the main window's table of standard keys and applies it. ShortcutKeys picks the platform's
 * bindings for an entry or its fallback, and ApplyShortcuts sets those keys on the owner's direct
 * child actions found by object name.
 */
#include "reader/ui/standard_shortcuts.h"

#include <QAction>
#include <QObject>

namespace qlx::reader::ui {

QList<StandardShortcut> MainWindowShortcuts() {
  return {
      {"actOpenMessage", QKeySequence::Open, Qt::CTRL | Qt::Key_O},
      {"actCloseMessage", QKeySequence::Close, Qt::CTRL | Qt::Key_W},
      {"actExit", QKeySequence::Quit, Qt::CTRL | Qt::Key_Q},
      {"actSaveAttachment", QKeySequence::Save, Qt::CTRL | Qt::Key_S},
      {"actSaveMessageAs", QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S},
      {"actHelpContents", QKeySequence::HelpContents, QKeyCombination(Qt::Key_F1)},
  };
}

QList<QKeySequence> ShortcutKeys(const StandardShortcut& shortcut) {
  // The platform may bind several keys to one standard key; all of them are kept, and the fallback
  // is used only when it binds none.
  QList<QKeySequence> keys = QKeySequence::keyBindings(shortcut.key);
  if (keys.isEmpty()) {
    keys.append(QKeySequence(shortcut.fallback));
  }
  return keys;
}

void ApplyShortcuts(QObject* owner, const QList<StandardShortcut>& shortcuts) {
  for (const StandardShortcut& shortcut : shortcuts) {
    // Only direct children are searched; an entry whose action is not found is skipped without
    // error.
    auto* action = owner->findChild<QAction*>(QString::fromLatin1(shortcut.action),
                                              Qt::FindDirectChildrenOnly);
    if (action != nullptr) {
      action->setShortcuts(ShortcutKeys(shortcut));
    }
  }
}

}  // namespace qlx::reader::ui
