/*
 * Launches xdg-open on a path without waiting for it, and turns its outcome into a readable reason
 * for the caller's failure callback. OpenWithDefaultApplication creates an unparented QProcess
 * whose finished and errorOccurred handlers delete it and report. LaunchFailureReason maps exit
 * statuses to translated texts. A report is dropped when the context object no longer exists by
 * the time the process ends.
 */
#include "reader/ui/shell/desktop_open.h"

#include <QPointer>
#include <QProcess>

#include "reader/ui/i18n/code_texts.h"

namespace qlx::reader::ui {

QString LaunchFailureReason(int exitCode, const QString& errorOutput) {
  // The exit statuses xdg-open documents.
  const i18n::ResourceString* meaning = nullptr;
  switch (exitCode) {
    case 1:
      meaning = &kLaunchSyntaxError;
      break;
    case 2:
      meaning = &kLaunchFileMissing;
      break;
    case 3:
      meaning = &kLaunchNoTool;
      break;
    default:
      meaning = &kLaunchActionFailed;
      break;
  }
  // Example: exit status 3 with standard error "no method" gives the no-tool text, then "
  // (xdg-open: 3)", a newline and "no method".
  QString reason = LoadText(*meaning) + QStringLiteral(" (xdg-open: %1)").arg(exitCode);
  const QString detail = errorOutput.trimmed();
  if (!detail.isEmpty()) {
    reason += QLatin1Char('\n') + detail;
  }
  return reason;
}

void OpenWithDefaultApplication(const QString& path, QObject* context,
                                std::function<void(const QString& reason)> onFailure) {
  // Not owned by the window: destroying a running QProcess kills it, and with it the
  // application xdg-open may be waiting for. It deletes itself once xdg-open has ended.
  auto* process = new QProcess();
  process->setProgram(QStringLiteral("xdg-open"));
  process->setArguments({path});
  // Standard input and output go to the null device; only standard error is read, to build the
  // reason.
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  // The QPointer lets the handlers check whether context still exists without owning it.
  QPointer<QObject> watcher(context);
  auto report = [watcher, onFailure](const QString& reason) {
    if (!watcher.isNull()) {
      onFailure(reason);
    }
  };
  QObject::connect(process, &QProcess::finished, process,
                   [process, report](int exitCode, QProcess::ExitStatus status) {
                     // Standard error is read before deleteLater; the object stays usable until
                     // control returns to the event loop.
                     const QString errors = QString::fromLocal8Bit(process->readAllStandardError());
                     process->deleteLater();
                     if (status == QProcess::NormalExit && exitCode == 0) {
                       return;
                     }
                     // After a crash there is no exit status to map, so the process's own error
                     // text is reported.
                     report(status == QProcess::NormalExit ? LaunchFailureReason(exitCode, errors)
                                                           : process->errorString());
                   });
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [process, report](QProcess::ProcessError error) {
                     // When the program fails to start, finished is not emitted, so this handler
                     // is where that process is deleted and reported.
                     if (error == QProcess::FailedToStart) {
                       process->deleteLater();
                       report(QStringLiteral("xdg-open: ") + process->errorString());
                     }
                   });
  process->start();
}

}  // namespace qlx::reader::ui
