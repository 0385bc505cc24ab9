/*
 * Finds, opens and queries the single message catalog of a Translator, and keeps the translator of
 * the process. Translate first calls OpenOnce, which tries the paths from CatalogCandidates a
 * single time, loads the first regular file as a MoCatalog and keeps it only when its header
 * declares UTF-8; otherwise translation is switched off and the problem box is shown. m_lock is a
 * shared mutex: lookups and checks hold it shared, while opening the catalog and changing the box
 * or the ignore list hold it exclusively. CreateProcessTranslator owns the process instance and
 * publishes it through an atomic pointer that ProcessTranslator reads without a lock.
 */
#include "i18n/translator.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "i18n/language.h"
#include "platform/utf.h"

namespace qlx::i18n {

namespace {

// A language code is one path component; anything else would look outside the directory.
bool IsSafeComponent(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool IsRegularFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    // A CR is added only before an LF that lacks one: "a\nb" becomes "a\r\nb", while "a\r\nb"
    // stays as it is.
    if (c == '\n' && (out.empty() || out.back() != '\r')) {
      out.push_back('\r');
    }
    out.push_back(c);
  }
  return out;
}

// g_processLock serialises creation; nothing here resets g_processTranslator, so once the pointer
// is published it stays valid.
std::mutex g_processLock;
std::unique_ptr<Translator> g_processTranslator;
// The release store in CreateProcessTranslator pairs with the acquire load in ProcessTranslator,
// so a reader sees a fully built translator.
std::atomic<Translator*> g_processPointer{nullptr};

}  // namespace

Translator::Translator(std::filesystem::path catalogDirectory, std::string language)
    : m_catalogDirectory(std::move(catalogDirectory)),
      m_language(std::move(language)),
      m_creatingThread(std::this_thread::get_id()) {}

void Translator::SetProblemBox(ProblemBox box) {
  std::unique_lock lock(m_lock);
  m_box = std::move(box);
}

bool Translator::Enabled() const {
  std::shared_lock lock(m_lock);
  return m_domain.enabled;
}

std::vector<std::filesystem::path> Translator::CatalogCandidates() const {
  std::vector<std::filesystem::path> candidates;
  const std::string file = std::string(kDefaultDomain) + ".mo";
  // E.g. "pt_BR" gives .../pt_BR/LC_MESSAGES/default.mo, then .../pt/LC_MESSAGES/default.mo; for
  // "de" both codes give the same path, and the check below keeps it once.
  for (const std::string& code : {m_language, m_language.substr(0, 2)}) {
    if (!IsSafeComponent(code)) {
      continue;
    }
    std::filesystem::path path = m_catalogDirectory / code / "LC_MESSAGES" / file;
    if (candidates.empty() || candidates.back() != path) {
      candidates.push_back(std::move(path));
    }
  }
  return candidates;
}

void Translator::OpenOnce() {
  {
    // Fast path: once an open has been tried, nothing more is done.
    std::shared_lock lock(m_lock);
    if (m_domain.openTried) {
      return;
    }
  }
  std::string problem;
  ProblemBox box;
  {
    std::unique_lock lock(m_lock);
    // Checked again under the exclusive lock, because another thread may have opened the catalog
    // between the two locks.
    if (m_domain.openTried) {
      return;
    }
    // Set before loading, so a Load that throws is never retried and later calls leave texts
    // untranslated.
    m_domain.openTried = true;
    std::optional<std::filesystem::path> found;
    for (const std::filesystem::path& candidate : CatalogCandidates()) {
      if (IsRegularFile(candidate)) {
        found = candidate;
        break;
      }
    }
    // With no candidate file, translation stays enabled but there is no catalog, so Translate
    // returns texts unchanged.
    if (!found) {
      return;
    }
    MoCatalog catalog = MoCatalog::Load(*found);
    const std::optional<std::string> contentType = HeaderContentType(catalog.Header());
    if (contentType && DeclaresUtf8(*contentType)) {
      m_domain.catalog = std::move(catalog);
      return;
    }
    // The box is copied under the lock so that it can be called after the lock is released.
    m_domain.enabled = false;
    problem = "The translation for the language code " + m_language + " (in " + found->string() +
              ") does not have charset=utf-8 in its Content-Type. Translations are turned off.";
    box = m_box;
  }
  // Outside the lock: a modal box runs an event loop that may translate again.
  if (box) {
    box(std::string(kLocalizationProblemCaption), problem);
  }
}

std::u16string Translator::Translate(std::u16string_view text) {
  OpenOnce();
  // The shared lock is held until the result is built, because Find returns a view into the
  // catalog's bytes.
  std::shared_lock lock(m_lock);
  if (!m_domain.enabled || !m_domain.catalog) {
    return std::u16string(text);
  }
  std::string id = platform::Utf16ToUtf8(text);
  // Ids are looked up with LF line ends; WithCrLf turns the translation back to CR LF.
  std::erase(id, '\r');
  // The empty id is the catalog's header, never a translation.
  if (id.empty()) {
    return std::u16string(text);
  }
  const std::optional<std::string_view> translation = m_domain.catalog->Find(id);
  if (!translation) {
    return std::u16string(text);
  }
  return platform::Utf8ToUtf16(WithCrLf(*translation));
}

void Translator::GlobalIgnoreClass(std::string className) {
  std::unique_lock lock(m_lock);
  m_ignored.AddClass(std::move(className));
}

void Translator::GlobalIgnoreClassProperty(std::string className, std::string propertyName) {
  std::unique_lock lock(m_lock);
  m_ignored.AddClassProperty(std::move(className), std::move(propertyName));
}

bool Translator::IgnoresClass(const InheritsFrom& inherits) const {
  std::shared_lock lock(m_lock);
  return m_ignored.IgnoresClass(inherits);
}

bool Translator::IgnoresProperty(const InheritsFrom& inherits,
                                 std::string_view propertyName) const {
  std::shared_lock lock(m_lock);
  return m_ignored.IgnoresProperty(inherits, propertyName);
}

std::filesystem::path CatalogDirectoryFor(const std::filesystem::path& executable) {
  // Beside the program first (the build tree); an installed program finds them where the
  // file system hierarchy keeps a package's data: PREFIX/share/quorlex-inkvault/locale.
  const std::filesystem::path beside = executable.parent_path() / "locale";
  // The installed directory is two levels above the executable file: for /usr/bin/prog it lies
  // under /usr/share.
  const std::filesystem::path installed =
      executable.parent_path().parent_path() / "share" / "quorlex-inkvault" / "locale";
  std::error_code error;
  // If neither directory exists, the path beside the program is returned.
  if (!std::filesystem::is_directory(beside, error) &&
      std::filesystem::is_directory(installed, error)) {
    return installed;
  }
  return beside;
}

std::filesystem::path DefaultCatalogDirectory() {
  std::error_code error;
  // /proc/self/exe is the Linux link to the running program; if it cannot be read, the relative
  // "locale" is used, which resolves against the working directory.
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return "locale";
  }
  return CatalogDirectoryFor(executable);
}

Translator& CreateProcessTranslator() {
  return CreateProcessTranslator(DefaultCatalogDirectory(),
                                 ChooseLanguage(SystemLanguageSources()));
}

Translator& CreateProcessTranslator(std::filesystem::path catalogDirectory, std::string language) {
  std::lock_guard lock(g_processLock);
  // The throw happens before anything changes, so the first translator and any references to it
  // remain valid.
  if (g_processTranslator) {
    throw std::logic_error("the translator of the process exists already");
  }
  g_processTranslator =
      std::make_unique<Translator>(std::move(catalogDirectory), std::move(language));
  g_processPointer.store(g_processTranslator.get(), std::memory_order_release);
  return *g_processTranslator;
}

Translator* ProcessTranslator() {
  return g_processPointer.load(std::memory_order_acquire);
}

}  // namespace qlx::i18n
