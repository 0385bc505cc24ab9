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

// --help and --version answer on the terminal before Qt looks for a display, so they work
// over ssh and in scripts. Everything else waits for QApplication, which takes its own options.
bool AnsweredOnTerminal(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.append(QString::fromLocal8Bit(argv[i]));
  }
  using Action = qlx::reader::ui::CommandArguments::Action;
  const Action action = qlx::reader::ui::ParseCommandArguments(arguments).action;
  if (action != Action::Help && action != Action::Version) {
    return false;
  }
  qlx::i18n::CreateProcessTranslator().SetProblemBox(
      [](const std::string& caption, const std::string& text) {
        std::fprintf(stderr, "inkvault-reader: %s: %s\n", caption.c_str(), text.c_str());
      });
  Print(stdout, action == Action::Help ? qlx::reader::ui::UsageText()
                                       : QStringLiteral("inkvault-reader " QLX_VERSION "\n"));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnsweredOnTerminal(argc, argv)) {
    return 0;
  }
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
  // Reached after Qt's own options (e.g. -style fusion --help), which the early check cannot tell.
  if (command.action == Action::Help || command.action == Action::Version) {
    Print(stdout, command.action == Action::Help
                      ? qlx::reader::ui::UsageText()
                      : QStringLiteral("inkvault-reader " QLX_VERSION "\n"));
    return 0;
  }
  if (command.action == Action::BadOption) {
    Print(stderr, qlx::reader::ui::BadOptionNote(command.badOption));
    Print(stderr, qlx::reader::ui::UsageText());
    return 2;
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
