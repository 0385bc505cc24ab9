// inkvault-reader: the desktop reader for sealed e-mail messages.

#include <QApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <cstdio>

#include "i18n/translator.h"
#include "platform/termination_signals.h"
#include "reader/ui/action_icons.h"
#include "reader/ui/command_arguments.h"
#include "reader/ui/i18n/qt_translations.h"
#include "reader/ui/i18n/translation_startup.h"
#include "reader/ui/main_window.h"

namespace {

void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The title of the program's message boxes comes from ApplicationTitle(); the display name
  // would be appended to every window caption, so it stays unset.
  QApplication::setApplicationName(QStringLiteral("inkvault-reader"));
  QApplication::setApplicationVersion(QStringLiteral(QLX_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("quorlex-inkvault-reader"));
  QApplication::setWindowIcon(qlx::reader::ui::ApplicationIcon());
  // Before any window: each window translates itself as it is made.
  const qlx::i18n::Translator& translator = qlx::reader::ui::StartTranslation();
  // Qt's own dialogs and buttons in the same language.
  qlx::reader::ui::InstallQtTranslations(translator.Language());

  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  using Action = qlx::reader::ui::CommandArguments::Action;
  const qlx::reader::ui::CommandArguments command =
      qlx::reader::ui::ParseCommandArguments(arguments);
  switch (command.action) {
    case Action::Help:
      Print(stdout, qlx::reader::ui::UsageText());
      return 0;
    case Action::Version:
      Print(stdout, QStringLiteral("inkvault-reader " QLX_VERSION "\n"));
      return 0;
    case Action::BadOption:
      Print(stderr, qlx::reader::ui::BadOptionNote(command.badOption));
      Print(stderr, qlx::reader::ui::UsageText());
      return 2;
    case Action::Open:
      break;
  }
  if (command.files.size() > 1) {
    Print(stderr, qlx::reader::ui::IgnoredFilesNote(command.files));
  }

  // A termination signal ends the event loop, so the window's teardown removes its working
  // directory as on a normal exit.
  QSocketNotifier terminations(qlx::platform::WatchTerminationSignals(), QSocketNotifier::Read);
  QObject::connect(&terminations, &QSocketNotifier::activated, &app, [] {
    if (const int signal = qlx::platform::TakeTerminationSignal(); signal != 0) {
      QCoreApplication::exit(128 + signal);
    }
  });

  qlx::reader::ui::TMailViewerForm window(command.files.mid(0, 1));
  window.show();
  return QApplication::exec();
}
