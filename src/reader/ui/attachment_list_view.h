#pragma once

// The attachment list: Enter opens the current attachment, the menu key (or Shift+F10) shows
// the context menu at it, and an attachment dragged out arrives as a file: it is written into
// the working directory first and offered as that file's URL.

#include <QListWidget>
#include <functional>

class QMimeData;

namespace qlx::reader::ui {

class AttachmentListView : public QListWidget {
  Q_OBJECT

 public:
  /// Writes the item's attachment into the working directory and gives its path; empty
  /// when it could not be written (the writer has reported why).
  using FileWriter = std::function<QString(QListWidgetItem*)>;

  explicit AttachmentListView(QWidget* parent = nullptr);

  void SetFileWriter(FileWriter writer) { m_writer = std::move(writer); }

  /// What a drag of the item carries: the written file's URL; null when nothing was written.
  QMimeData* DragData(QListWidgetItem* item) const;

  /// Shows the context menu at the current item (selecting it), as the menu key does.
  void RequestMenuAtCurrent();

 signals:
  /// Enter or Return on a selected item.
  void openRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;

 private:
  FileWriter m_writer;
};

}  // namespace qlx::reader::ui
