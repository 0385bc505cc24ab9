// inkvault-reader: the desktop reader for sealed e-mail messages.

#include <QApplication>
#include <QStringList>

#include "reader/ui/action_icons.h"
#include "reader/ui/i18n/translation_startup.h"
#include "reader/ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The title of the program's message boxes comes from ApplicationTitle(); the display name
  // would be appended to every window caption, so it stays unset.
  QApplication::setApplicationName(QStringLiteral("inkvault-reader"));
  QApplication::setDesktopFileName(QStringLiteral("quorlex-inkvault-reader"));
  QApplication::setWindowIcon(qlx::reader::ui::ApplicationIcon());
  // Before any window: each window translates itself as it is made.
  qlx::reader::ui::StartTranslation();

  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  qlx::reader::ui::TMailViewerForm window(arguments);
  window.show();
  return QApplication::exec();
}
