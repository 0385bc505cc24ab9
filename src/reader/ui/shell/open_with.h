#pragma once

// Opening a file with the desktop's default application, or with one the user picks.

#include <QDialog>
#include <QString>
#include <vector>

#include "reader/ui/shell/gio_apps.h"

class QLineEdit;
class QListWidget;

namespace qlx::reader::ui {

/// Asks the desktop portal to let the user choose an application for the file; false when no
/// portal answers.
bool OpenWithPortalChooser(const QString& path, QWidget* parent);

/// The portal's chooser when a portal answers, otherwise the reader's own chooser.
void OpenWithChooser(const QString& path, QWidget* parent);

/// The reader's own chooser: the applications GIO knows for the file's type, and a free
/// command line to which the file's path is added.
class OpenWithDialog : public QDialog {
  Q_OBJECT

 public:
  OpenWithDialog(const QString& path, std::vector<detail::DesktopApp> apps,
                 QWidget* parent = nullptr);

  QListWidget* Applications() const { return m_list; }
  QLineEdit* CommandLine() const { return m_command; }

  /// The program and arguments the free command line runs, split by shell rules (quotes,
  /// backslashes), the file's path last; empty when the line is empty or cannot be split.
  QStringList CommandArguments() const;

  /// Starts what the user chose: the selected application, or else the command line. False
  /// when nothing was chosen or it could not start; then `error` (when given) gets the reason,
  /// empty when nothing was chosen.
  bool Launch(QString* error = nullptr) const;

  /// OK: a command line that cannot be split is refused with a message, the dialog stays.
  void accept() override;

 private:
  QString m_path;
  std::vector<detail::DesktopApp> m_apps;
  QListWidget* m_list = nullptr;
  QLineEdit* m_command = nullptr;
};

}  // namespace qlx::reader::ui
