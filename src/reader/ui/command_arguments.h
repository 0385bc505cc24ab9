#pragma once

// The reader's command line: files to open, --help and --version. Nothing on it passes
// silently: an unknown option is an error, and files past the first are named as ignored.

#include <QString>
#include <QStringList>

namespace qlx::reader::ui {

struct CommandArguments {
  enum class Action { Open, Help, Version, BadOption };
  Action action = Action::Open;
  /// The files, in order; only the first is opened.
  QStringList files;
  /// The option that was not understood, for Action::BadOption.
  QString badOption;
};

/// `arguments`: without the program. "--" ends the options; a lone "-" is a file name.
CommandArguments ParseCommandArguments(const QStringList& arguments);

/// The usage text printed for --help, in the user's language, ending with a line end.
QString UsageText();

/// The line on standard error when more than one file is given, ending with a line end.
QString IgnoredFilesNote(const QStringList& files);

/// The line on standard error for an option that is not understood, ending with a line end.
QString BadOptionNote(const QString& option);

}  // namespace qlx::reader::ui
