#pragma once

// The top-level error display: every command's failure ends up here.

#include <QString>

#include "platform/abort.h"

class QWidget;

namespace qlx::reader::ui {

/// The text shown for a failure's message: a "." is appended when the message is not empty
/// and its last character sorts after "." by character code.
QString ErrorDisplayText(const QString& message);

/// A modal message box with the application title, an error icon and OK.
void ShowErrorMessage(QWidget* parent, const QString& message);

/// The message of the exception being handled (call from a catch block); empty for the
/// silent kind (platform::EAbort), which has nothing to show.
QString CurrentExceptionMessage();

/// Runs a command; a failure it raises is shown by ShowErrorMessage and goes no further, so
/// the window stays usable and what the command changed stays changed. A silent abort
/// (platform::EAbort, such as a cancelled MAPI dialog) ends the command without a message.
template <typename Command>
void RunGuarded(QWidget* parent, Command&& command) {
  QString message;
  try {
    command();
    return;
  } catch (const platform::EAbort&) {
    return;
  } catch (...) {
    message = CurrentExceptionMessage();
  }
  ShowErrorMessage(parent, message);
}

}  // namespace qlx::reader::ui
