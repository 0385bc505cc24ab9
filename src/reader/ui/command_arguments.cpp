/*
 * Parses the reader's command line and builds the texts it prints for help, extra files and
 * unknown options. The parser scans the arguments once. It stops at the first help, version or
 * unknown option. Any other argument is collected as a file.
 */
#include "reader/ui/command_arguments.h"

#include "reader/ui/i18n/code_texts.h"

namespace qlx::reader::ui {

CommandArguments ParseCommandArguments(const QStringList& arguments) {
  CommandArguments result;
  bool options = true;
  for (const QString& argument : arguments) {
    // Only the first "--" ends the options; a later "--" is kept as a file name.
    if (options && argument == QStringLiteral("--")) {
      options = false;
    } else if (options &&
               (argument == QStringLiteral("--help") || argument == QStringLiteral("-h"))) {
      // Help returns at once, so the arguments after it are not looked at.
      result.action = CommandArguments::Action::Help;
      return result;
    } else if (options && argument == QStringLiteral("--version")) {
      result.action = CommandArguments::Action::Version;
      return result;
    } else if (options && argument.size() > 1 && argument.startsWith(QLatin1Char('-'))) {
      result.action = CommandArguments::Action::BadOption;
      result.badOption = argument;
      return result;
    } else {
      result.files.append(argument);
    }
  }
  return result;
}

QString UsageText() {
  return QStringLiteral("inkvault-reader [FILE.qlxivl]\n\n") + LoadText(kUsageText) +
         QLatin1Char('\n');
}

QString IgnoredFilesNote(const QStringList& files) {
  // files.mid(1) names every file after the first, the ones that are not opened.
  return QStringLiteral("inkvault-reader: ") + LoadText(kOnlyFirstFileOpened) +
         QStringLiteral(" ") + files.mid(1).join(QStringLiteral(" ")) + QLatin1Char('\n');
}

QString BadOptionNote(const QString& option) {
  return QStringLiteral("inkvault-reader: ") + LoadText(kUnknownOption) + QStringLiteral(" ") +
         option + QLatin1Char('\n');
}

}  // namespace qlx::reader::ui
