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

}  // namespace qlx::reader::ui
