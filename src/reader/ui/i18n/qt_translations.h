#pragma once

// Qt's own catalogs (standard buttons, file dialogs, the web view's menus), loaded for the
// reader's language so that Qt's dialogs speak it too.

#include <string>

namespace qlx::reader::ui {

/// Installs Qt's catalogs for `language` ("de_DE", "de", "C") into the application; returns how
/// many were found. "C" and English install none.
int InstallQtTranslations(const std::string& language);

}  // namespace qlx::reader::ui
