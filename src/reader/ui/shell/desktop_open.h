#pragma once

// Opening a file with the desktop's default application (xdg-open), watching the outcome so
// that a file no application takes is reported with the desktop's own reason.

#include <QObject>
#include <QString>
#include <functional>

class QProcess;

namespace qlx::reader::ui {

/// Runs `xdg-open path`. When it cannot start or ends with a non-zero status, `onFailure`
/// gets the reason: the status's meaning and what xdg-open wrote on standard error. xdg-open
/// may wait for the application it started, so the watch lasts as long as it runs; `context`
/// ending first drops the report but leaves the application running.
void OpenWithDefaultApplication(const QString& path, QObject* context,
                                std::function<void(const QString& reason)> onFailure);

/// The reason for an xdg-open that ended with `exitCode` after writing `errorOutput`.
QString LaunchFailureReason(int exitCode, const QString& errorOutput);

}  // namespace qlx::reader::ui
