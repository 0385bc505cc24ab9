#pragma once

// The translator of the reader, made at start-up before any window.

#include <filesystem>
#include <string>

namespace qlx::i18n {
class Translator;
}

namespace qlx::reader::ui {

/// The box for a catalog that does not declare UTF-8: a modal message box with the caption,
/// the text and OK.
void ShowLocalizationProblem(const std::string& caption, const std::string& text);

/// Gives a translator the problem box and the exclusions of the Qt windows.
void PrepareTranslator(i18n::Translator& translator);

/// Makes the translator of the process and prepares it: catalogs in "locale" beside the
/// executable (or in the installed share/quorlex-inkvault/locale), the language from LANG or the user's locale. Once, before any window.
i18n::Translator& StartTranslation();
i18n::Translator& StartTranslation(std::filesystem::path catalogDirectory, std::string language);

}  // namespace qlx::reader::ui
