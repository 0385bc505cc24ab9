/*
 * Creates the process-wide translator before any window and prepares it. PrepareTranslator gives
 * it a Qt message box for catalog problems and adds the Qt class exclusions. The two
 * StartTranslation overloads differ only in whether the catalog directory and language are passed
 * in or left to CreateProcessTranslator.
 */
#include "reader/ui/i18n/translation_startup.h"

#include <QMessageBox>

#include "i18n/translator.h"
#include "reader/ui/i18n/translate_window.h"

namespace qlx::reader::ui {

void ShowLocalizationProblem(const std::string& caption, const std::string& text) {
  // The box has no parent and no icon; exec blocks until OK is pressed.
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption),
                  QString::fromStdString(text), QMessageBox::Ok);
  box.setObjectName(QStringLiteral("LocalizationProblemBox"));
  box.exec();
}

void PrepareTranslator(i18n::Translator& translator) {
  translator.SetProblemBox(ShowLocalizationProblem);
  AddQtIgnores(translator);
}

i18n::Translator& StartTranslation() {
  i18n::Translator& translator = i18n::CreateProcessTranslator();
  PrepareTranslator(translator);
  return translator;
}

i18n::Translator& StartTranslation(std::filesystem::path catalogDirectory, std::string language) {
  i18n::Translator& translator =
      i18n::CreateProcessTranslator(std::move(catalogDirectory), std::move(language));
  PrepareTranslator(translator);
  return translator;
}

}  // namespace qlx::reader::ui
