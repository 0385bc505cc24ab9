/*
 * Gives the window's tool actions their keys: the platform's standard binding where one exists,
 * otherwise a fixed fallback list.
 */
#include "reader/ui/view/tool_shortcuts.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace qlx::reader::ui {
namespace {

struct ToolShortcut {
  const char* action;
  QKeySequence::StandardKey key;
  QList<QKeySequence> fallback;
};

}  // namespace

void ApplyToolShortcuts(QWidget* window) {
  const ToolShortcut shortcuts[] = {
      {"actPrint", QKeySequence::Print, {QKeySequence(Qt::CTRL | Qt::Key_P)}},
      {"actFind", QKeySequence::Find, {QKeySequence(Qt::CTRL | Qt::Key_F)}},
      {"actFindNext",
       QKeySequence::FindNext,
       {QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_G)}},
      {"actFindPrevious",
       QKeySequence::FindPrevious,
       {QKeySequence(Qt::SHIFT | Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G)}},
      {"actZoomIn", QKeySequence::ZoomIn, {QKeySequence(Qt::CTRL | Qt::Key_Plus)}},
      {"actZoomOut", QKeySequence::ZoomOut, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}},
      {"actZoomReset", QKeySequence::UnknownKey, {QKeySequence(Qt::CTRL | Qt::Key_0)}},
  };
  for (const ToolShortcut& shortcut : shortcuts) {
    // Only direct children are searched; an action that is not found is skipped.
    auto* action = window->findChild<QAction*>(QString::fromLatin1(shortcut.action),
                                               Qt::FindDirectChildrenOnly);
    if (action == nullptr) {
      continue;
    }
    // Zoom reset has no standard key, so it always gets Ctrl+0. For the others, an empty platform
    // binding falls back to the list, for example Ctrl+F for Find.
    QList<QKeySequence> keys = shortcut.key == QKeySequence::UnknownKey
                                   ? QList<QKeySequence>()
                                   : QKeySequence::keyBindings(shortcut.key);
    if (keys.isEmpty()) {
      keys = shortcut.fallback;
    }
    // Ctrl+= is added whether the keys came from the platform or from the fallback.
    if (shortcut.key == QKeySequence::ZoomIn) {
      // Where "+" needs Shift, Ctrl and the key beside it.
      keys.append(QKeySequence(Qt::CTRL | Qt::Key_Equal));
    }
    // setShortcuts replaces any keys the action had before.
    action->setShortcuts(keys);
  }
}

}  // namespace qlx::reader::ui
