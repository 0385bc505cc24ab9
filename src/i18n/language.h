#pragma once

// The choice of the interface language: the environment first, then the user's locale.

#include <optional>
#include <string>

namespace qlx::i18n {

// What the system says about the user's language, gathered before the choice is made.
struct LanguageSources {
  // The "LANG" environment variable; nothing when unset.
  std::optional<std::string> lang;
  // The user's default locale as its ISO 639 language and ISO 3166 country names.
  std::string localeLanguage;
  std::string localeCountry;
  // A numeric locale identifier; the system gives none and leaves it 0.
  unsigned localeId = 0;
};

// The sources of this process: LANG, and the user's locale from LC_ALL, else LC_MESSAGES
// (the variables the C library consults for message texts), written language_COUNTRY.
LanguageSources SystemLanguageSources();

// The language code from the sources: LANG when not empty, else language_COUNTRY when both
// are two letters ("no" becomes "nb"), else the locale-id table, else "C"; cut at the first ".".
std::string ChooseLanguage(const LanguageSources& sources);

// The language code of a numeric locale identifier; "C" for one not in the table.
std::string LanguageFromLocaleId(unsigned localeId);

}  // namespace qlx::i18n
