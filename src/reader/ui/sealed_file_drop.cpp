/*
 * Routes file drops from a whole widget tree to one callback. Watch installs this object as an
 * event filter on the widget and on every descendant, and the filter adds itself to children added
 * later. Drags are accepted only when they come from outside the application and carry exactly one
 * existing local file. The open callback then runs from a zero-delay timer rather than inside the
 * drop.
 */
#include "reader/ui/sealed_file_drop.h"

#include <QChildEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace qlx::reader::ui {

QString DroppedLocalFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) {
    return {};
  }
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) {
    return {};
  }
  const QString path = urls.front().toLocalFile();
  // A URL that names a folder or a missing path gives an empty string, so that drag is not
  // accepted.
  return QFileInfo(path).isFile() ? path : QString();
}

SealedFileDrop::SealedFileDrop(std::function<void(const QString&)> open, QObject* parent)
    : QObject(parent), m_open(std::move(open)) {}

void SealedFileDrop::Watch(QWidget* widget) {
  widget->setAcceptDrops(true);
  widget->installEventFilter(this);
  // Descendants need their own filter because the message view takes drops itself.
  for (QWidget* child : widget->findChildren<QWidget*>()) {
    child->installEventFilter(this);
  }
}

bool SealedFileDrop::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded:
      // Each widget added later is filtered as it arrives, so widgets created after Watch are
      // covered too.
      if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
        child->installEventFilter(this);
      }
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      // An attachment dragged out of our own list is no message to open.
      if (drag->source() == nullptr && !DroppedLocalFile(drag->mimeData()).isEmpty()) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
      }
      break;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString path =
          drop->source() == nullptr ? DroppedLocalFile(drop->mimeData()) : QString();
      if (!path.isEmpty()) {
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The QPointer makes the deferred call do nothing if this filter is destroyed before the
        // event loop runs it.
        QPointer<SealedFileDrop> self(this);
        QTimer::singleShot(0, this, [self, path] {
          if (self) {
            self->m_open(path);
          }
        });
        return true;
      }
      break;
    }
    default:
      break;
  }
  // Anything the filter does not take goes on to the watched object's normal handling.
  return QObject::eventFilter(watched, event);
}

}  // namespace qlx::reader::ui
