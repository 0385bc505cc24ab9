#pragma once

#include <QString>

namespace qlx::reader::ui {

/// The application title: the caption of the program's message boxes.
inline QString ApplicationTitle() {
  return QStringLiteral("Quorlex Inkvault Light Reader");
}

/// The main window's caption, set after translation so that it never changes with the language.
inline QString MainWindowCaption() {
  return QStringLiteral("Quorlex - Inkvault Light Reader 1.0.3");
}

/// The main window's title while it shows a message: the subject, " — ", then the caption;
/// the caption alone for a message without a subject.
inline QString MessageWindowTitle(const QString& subject) {
  const QString line = subject.simplified();
  return line.isEmpty() ? MainWindowCaption()
                        : line + QStringLiteral(" \u2014 ") + MainWindowCaption();
}

}  // namespace qlx::reader::ui
