#pragma once

// The zoom of the message view: in and out by the usual steps (Ctrl+plus/minus, Ctrl+wheel),
// back to 100 %, kept for every message and remembered between runs.

#include <QObject>
#include <QString>

class QWebEngineView;

namespace qlx::reader::ui {

class ZoomControl : public QObject {
  Q_OBJECT

 public:
  /// Applies the factor remembered in the settings file `settingsPath` (INI) to `view`.
  ZoomControl(QWebEngineView* view, QString settingsPath, QObject* parent = nullptr);

  void ZoomIn();
  void ZoomOut();
  void Reset();
  /// Sets the factor (clamped to the steps' range), applies and remembers it.
  void SetFactor(double factor);
  double Factor() const { return m_factor; }

  /// The steps of ZoomIn and ZoomOut, smallest first.
  static const QList<double>& Steps();

 signals:
  void factorChanged(double factor);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Apply();
  void Watch(QObject* child);

  QWebEngineView* m_view;
  QString m_settingsPath;
  double m_factor = 1.0;
  int m_wheelRest = 0;
};

}  // namespace qlx::reader::ui
