/*
 * Checks how the UI language code is chosen. ChooseLanguage takes a LanguageSources record holding
 * an environment value, a locale language, a locale country and a numeric locale id, and table
 * rows trace each rule. LanguageFromLocaleId is checked against each id of its mapping.
 * SystemLanguageSources is checked end to end by setting LANG, LC_ALL and LC_MESSAGES through
 * ScopedEnvironment, which puts the previous values back when each row ends.
 */
#include "i18n/language.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

namespace qlx::i18n {
namespace {

// One row of the ChooseLanguage table; sources gives, in order, the LANG value (nullopt when
// unset), language, country and locale id.
struct ChoiceCase {
  const char* name;
  LanguageSources sources;
  std::string expected;
};

TEST(ChooseLanguage, EnvironmentThenLocaleThenLocaleIdThenC) {
  const std::vector<ChoiceCase> cases = {
      {"LANG with encoding", {"de_DE.UTF-8", "fr", "FR", 1036}, "de_DE"},
      {"LANG plain", {"pt_BR", "", "", 0}, "pt_BR"},
      {"LANG with modifier kept", {"sr_RS@latin", "", "", 0}, "sr_RS@latin"},
      {"LANG cut at the first dot only", {"xx.a.b", "", "", 0}, "xx"},
      {"LANG C.UTF-8", {"C.UTF-8", "de", "DE", 0}, "C"},
      {"LANG empty counts as unset", {"", "de", "AT", 0}, "de_AT"},
      {"locale", {std::nullopt, "de", "DE", 0}, "de_DE"},
      {"Norwegian locale", {std::nullopt, "no", "NO", 0}, "nb_NO"},
      {"Nynorsk stays", {std::nullopt, "nn", "NO", 0}, "nn_NO"},
      {"three-letter language", {std::nullopt, "ast", "ES", 1034}, "es_ES"},
      {"no country", {std::nullopt, "de", "", 1031}, "de_DE"},
      {"numeric country", {std::nullopt, "es", "419", 3082}, "es_ES"},
      {"locale id only", {std::nullopt, "", "", 2068}, "nn_NO"},
      {"unknown locale id", {std::nullopt, "", "", 1041}, "C"},
      {"nothing at all", {std::nullopt, "", "", 0}, "C"},
  };
  for (const ChoiceCase& c : cases) {
    // All rows share one EXPECT, so the row name is what tells a failure apart.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseLanguage(c.sources), c.expected);
  }
}

// Ids 1034 and 3082 both give es_ES, and 0, 1041 and 2052 show that ids outside the mapping give
// C.
TEST(LanguageFromLocaleId, EveryEntryOfTheTable) {
  const std::vector<std::pair<unsigned, std::string>> table = {
      {1030, "da_DK"}, {1031, "de_DE"}, {1032, "el_GR"}, {1033, "en_US"}, {1034, "es_ES"},
      {3082, "es_ES"}, {1035, "fi_FI"}, {1036, "fr_FR"}, {1039, "is_IS"}, {1040, "it_IT"},
      {1042, "ko_KO"}, {1043, "nl_NL"}, {1045, "pl_PL"}, {1049, "ru_RU"}, {1053, "sv_SE"},
      {2057, "en_GB"}, {2060, "fr_BE"}, {2067, "nl_BE"}, {2068, "nn_NO"}, {2070, "pt_PT"},
      {2077, "sv_FI"}, {3084, "fr_CA"}, {4103, "de_LU"}, {1044, "nb_NO"}, {1046, "pt_BR"},
      {0, "C"},        {1041, "C"},     {2052, "C"},
  };
  for (const auto& [id, code] : table) {
    SCOPED_TRACE(id);
    EXPECT_EQ(LanguageFromLocaleId(id), code);
  }
}

// Sets or unsets environment variables for one scope.
class ScopedEnvironment {
 public:
  // Saves each variable's current value before changing it, so the destructor can restore it;
  // nullopt stands for unset, both when saved and when applied.
  ScopedEnvironment(std::vector<std::pair<std::string, std::optional<std::string>>> values) {
    for (const auto& [name, value] : values) {
      const char* old = getenv(name.c_str());
      m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      Set(name, value);
    }
  }
  // Puts every listed variable back to the state it had before construction, unsetting those that
  // were unset.
  ~ScopedEnvironment() {
    for (const auto& [name, value] : m_saved) {
      Set(name, value);
    }
  }

 private:
  // Overwrite flag 1 replaces an existing value; an empty string is set as empty, not unset.
  static void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

struct EnvironmentCase {
  const char* name;
  std::optional<std::string> lang, lcAll, lcMessages;
  std::string expected;
};

// LANG is read first, then LC_ALL, then LC_MESSAGES. An empty LANG reaches ChooseLanguage as empty
// and so counts as unset, and POSIX ends as C just like nothing set.
TEST(SystemLanguageSources, ReadsLangThenTheMessageLocale) {
  const std::vector<EnvironmentCase> cases = {
      {"LANG wins", "de_DE.UTF-8", "fr_FR.UTF-8", std::nullopt, "de_DE"},
      {"LC_ALL when LANG unset", std::nullopt, "fr_CA.UTF-8", "de_DE", "fr_CA"},
      {"LC_MESSAGES after LC_ALL", std::nullopt, std::nullopt, "it_IT.UTF-8@euro", "it_IT"},
      {"Norwegian locale", std::nullopt, "no_NO.ISO-8859-1", std::nullopt, "nb_NO"},
      {"empty LANG", "", std::nullopt, "sv_FI", "sv_FI"},
      {"POSIX locale", std::nullopt, "POSIX", std::nullopt, "C"},
      {"nothing set", std::nullopt, std::nullopt, std::nullopt, "C"},
  };
  for (const EnvironmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Made inside the loop so all three variables are restored at the end of each row before the
    // next row sets them.
    ScopedEnvironment environment(
        {{"LANG", c.lang}, {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}});
    EXPECT_EQ(ChooseLanguage(SystemLanguageSources()), c.expected);
  }
}

}  // namespace
}  // namespace qlx::i18n
