#include "reader/ui/translation_hooks.h"

#include <QWidget>

#include "i18n/errors.h"
#include "i18n/translator.h"
#include "reader/ui/error_display.h"
#include "reader/ui/i18n/translate_window.h"

namespace qlx::reader::ui {

void TranslateWindow(QWidget* window) {
  i18n::Translator* translator = i18n::ProcessTranslator();
  if (translator == nullptr) {
    return;
  }
  try {
    TranslateWindow(window, *translator);
  } catch (const i18n::ECatalogError& error) {
    // The window is still being built: report here, so the program starts in English
    // instead of ending. The translator remembers the failure and never opens the file again.
    ShowErrorMessage(nullptr, QString::fromLocal8Bit(error.what()));
  }
}

void GlobalIgnoreClassProperty(const char* className, const char* propertyName) {
  if (i18n::Translator* translator = i18n::ProcessTranslator()) {
    translator->GlobalIgnoreClassProperty(className, propertyName);
  }
}

}  // namespace qlx::reader::ui
