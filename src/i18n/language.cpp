/*
 * SystemLanguageSources reads LANG and splits LC_ALL, else LC_MESSAGES, into a language and a
 * country. ChooseLanguage then picks LANG, a language_COUNTRY pair, or a locale-id lookup, in that
 * order. LanguageFromLocaleId walks a fixed table and falls back to "C".
 */
#include "i18n/language.h"

#include <cstdlib>
#include <string_view>

namespace qlx::i18n {

namespace {

struct LocaleIdCode {
  unsigned id;
  const char* code;
};

// The first matching id wins, and two ids map to es_ES.
constexpr LocaleIdCode kLocaleIds[] = {
    {1030, "da_DK"}, {1031, "de_DE"}, {1032, "el_GR"}, {1033, "en_US"}, {1034, "es_ES"},
    {3082, "es_ES"}, {1035, "fi_FI"}, {1036, "fr_FR"}, {1039, "is_IS"}, {1040, "it_IT"},
    {1042, "ko_KO"}, {1043, "nl_NL"}, {1045, "pl_PL"}, {1049, "ru_RU"}, {1053, "sv_SE"},
    {2057, "en_GB"}, {2060, "fr_BE"}, {2067, "nl_BE"}, {2068, "nn_NO"}, {2070, "pt_PT"},
    {2077, "sv_FI"}, {3084, "fr_CA"}, {4103, "de_LU"}, {1044, "nb_NO"}, {1046, "pt_BR"},
};

bool IsTwoLetters(std::string_view name) {
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  return name.size() == 2 && letter(name[0]) && letter(name[1]);
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

LanguageSources SystemLanguageSources() {
  LanguageSources sources;
  // A LANG that is set but empty is stored as an empty value; ChooseLanguage treats it the same as
  // unset.
  if (const char* lang = std::getenv("LANG")) {
    sources.lang = lang;
  }
  std::string locale = Environment("LC_ALL");
  // LC_ALL wins when it is non-empty. An empty LC_ALL falls through to LC_MESSAGES.
  if (locale.empty()) {
    locale = Environment("LC_MESSAGES");
  }
  // language[_territory][.codeset][@modifier]
  const std::string_view name = std::string_view(locale).substr(0, locale.find_first_of(".@"));
  const std::size_t underscore = name.find('_');
  sources.localeLanguage = std::string(name.substr(0, underscore));
  if (underscore != std::string_view::npos) {
    sources.localeCountry = std::string(name.substr(underscore + 1));
  }
  return sources;
}

std::string ChooseLanguage(const LanguageSources& sources) {
  std::string code;
  if (sources.lang && !sources.lang->empty()) {
    code = *sources.lang;
  } else if (IsTwoLetters(sources.localeLanguage) && IsTwoLetters(sources.localeCountry)) {
    // "no" with country "NO" becomes "nb_NO".
    const std::string language = sources.localeLanguage == "no" ? "nb" : sources.localeLanguage;
    code = language + "_" + sources.localeCountry;
  } else {
    // SystemLanguageSources leaves localeId at 0, which no table entry has, so this path yields
    // "C" for system sources.
    code = LanguageFromLocaleId(sources.localeId);
  }
  // Only a codeset is cut here: LANG "de_DE.UTF-8" gives "de_DE", but a "@modifier" with no "."
  // before it is kept.
  return code.substr(0, code.find('.'));
}

std::string LanguageFromLocaleId(unsigned localeId) {
  for (const LocaleIdCode& entry : kLocaleIds) {
    if (entry.id == localeId) {
      return entry.code;
    }
  }
  return "C";
}

}  // namespace qlx::i18n
