#pragma once

// Helpers for driving the reader's windows in tests under the offscreen platform.

#include <QApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace qlx::reader::ui::testing {

/// The pollers still waiting for a modal window.
inline QList<QTimer*>& PendingModalPollers() {
  static QList<QTimer*> pollers;
  return pollers;
}

/// Runs `action` on the next modal window as soon as it is shown (polling the event loop).
/// The poller gives up only after a long time, since a modal left open blocks the test; a
/// test ends with CancelPendingModalPollers.
inline void WhenModalAppears(std::function<void(QWidget*)> action, int timeoutMs = 120000) {
  auto* timer = new QTimer(qApp);
  PendingModalPollers().append(timer);
  auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
  auto finish = [timer] {
    timer->stop();
    PendingModalPollers().removeAll(timer);
    timer->deleteLater();
  };
  QObject::connect(timer, &QTimer::timeout, timer, [action, deadline, finish] {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
      finish();
      action(modal);
    } else if (deadline->hasExpired()) {
      finish();
    }
  });
  timer->start(10);
}

/// Stops every poller that is still waiting, so that none acts in a later test; returns how
/// many there were.
inline int CancelPendingModalPollers() {
  const QList<QTimer*> pending = PendingModalPollers();
  PendingModalPollers().clear();
  for (QTimer* timer : pending) {
    timer->stop();
    timer->deleteLater();
  }
  return static_cast<int>(pending.size());
}

/// Processes events until `done` holds or the time is up; returns `done()`.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done() && !deadline.hasExpired()) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

}  // namespace qlx::reader::ui::testing
