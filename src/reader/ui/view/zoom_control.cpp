/*
 * Keeps a QWebEngineView's zoom factor within a fixed ladder of steps and remembers it in an INI
 * settings file. The constructor reads the stored factor, reapplies it after every page load, and
 * installs itself as event filter on the view and its widget children. ZoomIn, ZoomOut and Reset
 * all go through SetFactor, which clamps, applies, saves and emits factorChanged only when the
 * factor really changes. Ctrl+wheel events are turned into whole steps, with the leftover wheel
 * delta carried over in m_wheelRest.
 */
#include "reader/ui/view/zoom_control.h"

#include <QChildEvent>
#include <QSettings>
#include <QWebEngineView>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace qlx::reader::ui {
namespace {

const QString kZoomKey = QStringLiteral("view/zoomFactor");

}  // namespace

const QList<double>& ZoomControl::Steps() {
  static const QList<double> steps = {0.3, 0.5,  0.67, 0.8, 0.9, 1.0, 1.1, 1.25,
                                      1.5, 1.75, 2.0,  2.5, 3.0, 4.0, 5.0};
  return steps;
}

ZoomControl::ZoomControl(QWebEngineView* view, QString settingsPath, QObject* parent)
    : QObject(parent), m_view(view), m_settingsPath(std::move(settingsPath)) {
  const QSettings settings(m_settingsPath, QSettings::IniFormat);
  bool ok = false;
  const double stored = settings.value(kZoomKey).toDouble(&ok);
  if (ok && std::isfinite(stored)) {
    // The stored value is clamped but not snapped to a step, so a stored 1.05 stays 1.05 until the
    // next step.
    m_factor = std::clamp(stored, Steps().front(), Steps().back());
  }
  // The engine may take a new page's zoom from elsewhere: every load gets ours again.
  connect(m_view, &QWebEngineView::loadFinished, this, &ZoomControl::Apply);
  // Ctrl+wheel reaches the widget the engine paints into, which comes and goes with pages.
  m_view->installEventFilter(this);
  for (QObject* child : m_view->children()) {
    Watch(child);
  }
  Apply();
}

void ZoomControl::ZoomIn() {
  // The epsilon makes the search skip the current step: at 1.0 the result is 1.1, and from an
  // off-ladder 1.05 it is also 1.1. At 5.0 there is no larger step, so nothing changes.
  const auto next = std::upper_bound(Steps().begin(), Steps().end(), m_factor + 1e-6);
  if (next != Steps().end()) {
    SetFactor(*next);
  }
}

void ZoomControl::ZoomOut() {
  // lower_bound finds the first step at or just above the factor, and the step before it is the
  // next smaller one. So 1.0 gives 0.9, 1.05 gives 1.0, and at 0.3 nothing changes.
  const auto next = std::lower_bound(Steps().begin(), Steps().end(), m_factor - 1e-6);
  if (next != Steps().begin()) {
    SetFactor(*std::prev(next));
  }
}

void ZoomControl::Reset() {
  SetFactor(1.0);
}

void ZoomControl::SetFactor(double factor) {
  if (!std::isfinite(factor)) {
    return;
  }
  factor = std::clamp(factor, Steps().front(), Steps().back());
  // With no real change there is no settings write and no signal.
  if (std::abs(factor - m_factor) < 1e-9) {
    return;
  }
  m_factor = factor;
  Apply();
  QSettings settings(m_settingsPath, QSettings::IniFormat);
  settings.setValue(kZoomKey, m_factor);
  emit factorChanged(m_factor);
}

void ZoomControl::Apply() {
  m_view->setZoomFactor(m_factor);
}

void ZoomControl::Watch(QObject* child) {
  if (child->isWidgetType()) {
    child->installEventFilter(this);
  }
}

bool ZoomControl::eventFilter(QObject* watched, QEvent* event) {
  // Only direct children of the view are watched, so widgets added deeper down get no filter.
  if (event->type() == QEvent::ChildAdded && watched == m_view) {
    Watch(static_cast<QChildEvent*>(event)->child());
  } else if (event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if ((wheel->modifiers() & Qt::ControlModifier) != 0) {
      // One step per notch; the fine steps of touchpads add up to notches.
      m_wheelRest += wheel->angleDelta().y();
      // Example: three touchpad events of 40 reach 120, which makes one ZoomIn and leaves 0. A
      // partial remainder keeps its sign for the next event.
      while (m_wheelRest >= 120) {
        m_wheelRest -= 120;
        ZoomIn();
      }
      while (m_wheelRest <= -120) {
        m_wheelRest += 120;
        ZoomOut();
      }
      // Consuming the event keeps Ctrl+wheel from also reaching the page.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qlx::reader::ui
