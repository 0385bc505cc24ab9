#pragma once

// The top-level error display: every command's failure ends up here.

#include <QString>

class QWidget;

namespace qlx::reader::ui {

/// The text shown for a failure's message: a "." is appended when the message is not empty
/// and its last character sorts after "." by character code.
QString ErrorDisplayText(const QString& message);

/// A modal message box with the application title, an error icon and OK.
void ShowErrorMessage(QWidget* parent, const QString& message);

/// The message of the exception being handled (call from a catch block).
QString CurrentExceptionMessage();

/// Runs a command; a failure it raises is shown by ShowErrorMessage and goes no further, so
/// the window stays usable and what the command changed stays changed.
template <typename Command>
void RunGuarded(QWidget* parent, Command&& command) {
  QString message;
  try {
    command();
    return;
  } catch (...) {
    message = CurrentExceptionMessage();
  }
  ShowErrorMessage(parent, message);
}

}  // namespace qlx::reader::ui
