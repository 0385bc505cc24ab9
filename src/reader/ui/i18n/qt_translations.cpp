/*
 * Installs Qt's own qtbase and qtwebengine catalogs for the reader's language from Qt's
 * translations directory. Empty, C, POSIX and English languages install none.
 */
#include "reader/ui/i18n/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qlx::reader::ui {

int InstallQtTranslations(const std::string& language) {
  if (language.empty() || language == "C" || language == "POSIX") {
    return 0;
  }
  const QLocale locale(QString::fromStdString(language));
  if (locale.language() == QLocale::C || locale.language() == QLocale::English) {
    return 0;
  }
  const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  int installed = 0;
  for (const char* catalog : {"qtbase", "qtwebengine"}) {
    // Owned by the application: the catalogs stay for the whole run.
    auto* translator = new QTranslator(QCoreApplication::instance());
    // load looks for names such as qtbase_de_DE and then falls back to shorter ones such as
    // qtbase_de in the directory.
    if (translator->load(locale, QString::fromLatin1(catalog), QStringLiteral("_"), directory)) {
      QCoreApplication::installTranslator(translator);
      ++installed;
    } else {
      // A catalog that was not found is deleted at once rather than left as an idle child of the
      // application.
      delete translator;
    }
  }
  // 0, 1 or 2, one for each catalog found.
  return installed;
}

}  // namespace qlx::reader::ui
