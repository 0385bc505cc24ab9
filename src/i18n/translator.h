#pragma once

// The translator of the program's own interface texts. One text domain, "default", whose
// catalog is default.mo in <catalog directory>/<language>/LC_MESSAGES and opens on the first
// request. Texts are UTF-16 in and out; the catalog holds UTF-8.

#include <filesystem>
#include <functional>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "i18n/ignore_list.h"
#include "i18n/mo_catalog.h"

namespace qlx::i18n {

inline constexpr std::string_view kDefaultDomain = "default";
inline constexpr std::string_view kLocalizationProblemCaption = "Localization problem";

// Shows a message box with an OK button; caption and text are UTF-8.
using ProblemBox = std::function<void(const std::string& caption, const std::string& text)>;

class Translator {
 public:
  // The thread that makes the translator counts as its creating thread.
  Translator(std::filesystem::path catalogDirectory, std::string language);
  Translator(const Translator&) = delete;
  Translator& operator=(const Translator&) = delete;

  const std::string& Language() const { return m_language; }
  const std::filesystem::path& CatalogDirectory() const { return m_catalogDirectory; }
  bool IsCreatingThread() const { return std::this_thread::get_id() == m_creatingThread; }

  // The box for a catalog that does not declare UTF-8; without one nothing is shown.
  void SetProblemBox(ProblemBox box);

  // The catalog's translation of `text`, with CR LF line ends; `text` itself when translation
  // is off, no catalog exists or the catalog lacks the text. The first call opens the catalog
  // and throws ECatalogError when the file is unreadable or no catalog; the failure is
  // remembered, so later calls leave texts untranslated.
  std::u16string Translate(std::u16string_view text);

  // False once a catalog without charset=UTF-8 has switched translation off.
  bool Enabled() const;

  // The catalog files sought for the language, in order: the full code, then its first two
  // characters. None for a code that could leave the catalog directory.
  std::vector<std::filesystem::path> CatalogCandidates() const;

  // Exclusions for window translation; "objectName" is always excluded.
  void GlobalIgnoreClass(std::string className);
  void GlobalIgnoreClassProperty(std::string className, std::string propertyName);
  bool IgnoresClass(const InheritsFrom& inherits) const;
  bool IgnoresProperty(const InheritsFrom& inherits, std::string_view propertyName) const;

 private:
  struct Domain {
    std::optional<MoCatalog> catalog;
    bool enabled = true;
    bool openTried = false;
  };

  void OpenOnce();

  const std::filesystem::path m_catalogDirectory;
  const std::string m_language;
  const std::thread::id m_creatingThread;
  mutable std::shared_mutex m_lock;  // guards m_domain, m_box and m_ignored
  Domain m_domain;
  ProblemBox m_box;
  IgnoreList m_ignored;
};

// The executable's directory followed by "locale"; when that is no directory but
// ../share/quorlex-inkvault/locale beside the executable's directory is, that one.
std::filesystem::path CatalogDirectoryFor(const std::filesystem::path& executable);
// CatalogDirectoryFor the running program.
std::filesystem::path DefaultCatalogDirectory();

// Makes the translator of the process, once at start-up; a second call throws
// std::logic_error. Without arguments: DefaultCatalogDirectory() and the language chosen
// from the system's sources.
Translator& CreateProcessTranslator();
Translator& CreateProcessTranslator(std::filesystem::path catalogDirectory, std::string language);

// The translator of the process, or nullptr before it is made.
Translator* ProcessTranslator();

}  // namespace qlx::i18n
