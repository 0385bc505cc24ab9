#pragma once

// Dropping a file on the main window opens it the way File > Open does. The message view
// takes drops itself, so the filter watches it and its inner widgets too.

#include <QObject>
#include <QString>
#include <functional>

class QMimeData;
class QWidget;

namespace qlx::reader::ui {

/// The one local file a drag carries; empty for anything else (several files, remote URLs,
/// text).
QString DroppedLocalFile(const QMimeData* data);

class SealedFileDrop : public QObject {
  Q_OBJECT

 public:
  /// `open` runs once the drop has ended, from the event loop, so a dialog it shows does not
  /// hold the drag's source waiting.
  SealedFileDrop(std::function<void(const QString&)> open, QObject* parent);

  /// Takes file drops on `widget` and every widget inside it, also ones added later.
  void Watch(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const QString&)> m_open;
};

}  // namespace qlx::reader::ui
