/*
 * A list widget for attachments that adds keyboard handling and file drags. A drag first calls the
 * installed writer to put the attachment into the working directory. It then offers that file's
 * URL as a copy. The menu key, Shift+F10 and keyboard context-menu events all go through
 * RequestMenuAtCurrent. That method makes sure an item is current and selected before it asks for
 * the menu.
 */
#include "reader/ui/attachment_list_view.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

namespace qlx::reader::ui {

AttachmentListView::AttachmentListView(QWidget* parent) : QListWidget(parent) {
  // Out only: the list never takes drops, and a drag copies (the item stays).
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setDefaultDropAction(Qt::CopyAction);
}

// Without an item or an installed writer there is nothing to drag. The writer runs on every call,
// so each drag writes the file again.
QMimeData* AttachmentListView::DragData(QListWidgetItem* item) const {
  if (item == nullptr || !m_writer) {
    return nullptr;
  }
  const QString path = m_writer(item);
  if (path.isEmpty()) {
    return nullptr;
  }
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(path)});
  return data;
}

void AttachmentListView::RequestMenuAtCurrent() {
  QListWidgetItem* item = currentItem();
  // With no current item the first one is made current, so the menu key still shows a menu when
  // the list holds items.
  if (item == nullptr && count() > 0) {
    item = this->item(0);
    setCurrentItem(item);
  }
  if (item == nullptr) {
    return;
  }
  item->setSelected(true);
  scrollToItem(item);
  // The menu is requested at the centre of the item's rectangle, not at the mouse pointer.
  emit customContextMenuRequested(visualItemRect(item).center());
}

void AttachmentListView::keyPressEvent(QKeyEvent* event) {
  // Shift+F10 counts only with Shift alone; Ctrl+Shift+F10 goes to the base class.
  const bool menuKey = event->key() == Qt::Key_Menu ||
                       (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
  if (menuKey) {
    RequestMenuAtCurrent();
    event->accept();
    return;
  }
  // Enter with nothing selected falls through to QListWidget's own handling.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      !selectedItems().isEmpty()) {
    emit openRequested();
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

bool AttachmentListView::event(QEvent* event) {
  // A context menu asked for by keyboard opens at the current item, not at the mouse.
  if (event->type() == QEvent::ContextMenu &&
      static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
    RequestMenuAtCurrent();
    event->accept();
    return true;
  }
  return QListWidget::event(event);
}

// The offered actions are ignored: a drag is always a copy, and it does not start when no file was
// written.
void AttachmentListView::startDrag(Qt::DropActions supportedActions) {
  Q_UNUSED(supportedActions);
  QListWidgetItem* item = currentItem();
  QMimeData* data = DragData(item);
  if (data == nullptr) {
    return;
  }
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  drag->setPixmap(item->icon().pixmap(iconSize()));
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

}  // namespace qlx::reader::ui
