/*
 * Tests Translator, which finds a catalog for a language code under a catalog directory, opens it
 * on the first Translate and maps UTF-16 text to its translation. The cases cover which paths are
 * tried and when the catalog is opened. They cover what happens when it is missing, unreadable or
 * not UTF-8, and how line ends are handled. They also cover re-entry from the problem box and
 * concurrent first calls. Further cases check the ignore lists of class and property names, the
 * single process-wide translator, and where the catalog directory is found relative to a program.
 */
#include "i18n/translator.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "catalog_files.h"
#include "i18n/errors.h"

namespace qlx::i18n {
namespace {

using testing::BuiltCatalog;
using testing::CatalogPath;
using testing::TempDir;

// Records every "Localization problem" box instead of showing it.
struct BoxRecorder {
  // Caption and text of each box, in call order.
  std::vector<std::pair<std::string, std::string>> shown;
  // The callback holds a pointer to this recorder, which must therefore outlive the translator
  // using it.
  ProblemBox box() {
    return [this](const std::string& caption, const std::string& text) {
      shown.emplace_back(caption, text);
    };
  }
};

// Candidates are the full code's folder, then the part before the underscore when it differs, each
// followed by LC_MESSAGES/default.mo. A code with path parts, or an empty code, gives none.
TEST(Translator, SeeksTheFullCodeThenTheTwoLetterCode) {
  const std::filesystem::path dir = "/opt/inkvault/locale";
  EXPECT_EQ(Translator(dir, "de_DE").CatalogCandidates(),
            (std::vector<std::filesystem::path>{dir / "de_DE/LC_MESSAGES/default.mo",
                                                dir / "de/LC_MESSAGES/default.mo"}));
  EXPECT_EQ(Translator(dir, "de").CatalogCandidates(),
            (std::vector<std::filesystem::path>{dir / "de/LC_MESSAGES/default.mo"}));
  EXPECT_EQ(Translator(dir, "C").CatalogCandidates(),
            (std::vector<std::filesystem::path>{dir / "C/LC_MESSAGES/default.mo"}));
  // A code that would reach outside the catalog directory names no file.
  EXPECT_TRUE(Translator(dir, "../../etc").CatalogCandidates().empty());
  EXPECT_TRUE(Translator(dir, "").CatalogCandidates().empty());
}

struct CatalogChoiceCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> installed;  // language folder, catalog
  std::string language;
  std::u16string expected;
};

// Rows install catalogs whose content may belong to another language, so the result shows which
// file was read. A missing catalog shows no box and leaves translation enabled.
TEST(Translator, UsesTheFirstCatalogThatExistsAndStaysSilentWithoutOne) {
  const std::vector<CatalogChoiceCase> cases = {
      {"full code", {{"de_DE", "de"}, {"de", "nb"}}, "de_DE", u"Nachricht öffnen"},
      {"two-letter fallback", {{"nb", "nb"}}, "nb_NO", u"Åpne melding"},
      {"fallback not used when the full code exists",
       {{"nb_NO", "de"}, {"nb", "nb"}},
       "nb_NO",
       u"Nachricht öffnen"},
      {"no catalog for the language", {{"de", "de"}}, "fr_FR", u"Open message"},
      {"language C", {{"de", "de"}}, "C", u"Open message"},
      {"no catalog directory at all", {}, "de_DE", u"Open message"},
  };
  for (const CatalogChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto& [folder, catalog] : c.installed) {
      testing::WriteBytes(CatalogPath(dir.path(), folder), BuiltCatalog(catalog));
    }
    BoxRecorder boxes;
    // The box is set before the first Translate, which is when the catalog is opened and checked.
    Translator translator(dir.path(), c.language);
    translator.SetProblemBox(boxes.box());
    EXPECT_EQ(translator.Translate(u"Open message"), c.expected);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(translator.Enabled());
  }
}

// The search happens on the first Translate, not in the constructor, and its outcome, found or
// not, is kept for later calls.
TEST(Translator, CatalogOpensOnTheFirstRequestOnly) {
  TempDir dir;
  Translator translator(dir.path(), "de_DE");
  // Installed after creation but before the first request: found.
  testing::WriteBytes(CatalogPath(dir.path(), "de"), BuiltCatalog("de"));
  EXPECT_EQ(translator.Translate(u"Open message"), u"Nachricht öffnen");

  TempDir late;
  Translator missing(late.path(), "de_DE");
  EXPECT_EQ(missing.Translate(u"Open message"), u"Open message");
  // A catalog that appears after a failed open is not looked for again.
  testing::WriteBytes(CatalogPath(late.path(), "de"), BuiltCatalog("de"));
  EXPECT_EQ(missing.Translate(u"Open message"), u"Open message");
}

struct TranslateCase {
  std::u16string text;
  std::u16string expected;
};

// Lookup ignores CRs in the input, so First line CR CR LF Second line finds the LF entry, and
// leading or trailing CRs are dropped. Lone LFs in the found translation are written as CRLF,
// while stored CRLF is kept as is.
TEST(Translator, TranslatesWithCrLfLineEndsAndKeepsMissesUnchanged) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian catalog" : "little-endian catalog");
    TempDir dir;
    const std::string catalog = BuiltCatalog("de");
    testing::WriteBytes(CatalogPath(dir.path(), "de_DE"),
                        bigEndian ? testing::SwapByteOrder(catalog) : catalog);
    Translator translator(dir.path(), "de_DE");
    const std::vector<TranslateCase> cases = {
        {u"Open message", u"Nachricht öffnen"},
        {u"First line\r\nSecond line", u"Erste Zeile\r\nZweite Zeile"},
        {u"First line\nSecond line", u"Erste Zeile\r\nZweite Zeile"},
        {u"First line\r\r\nSecond line", u"Erste Zeile\r\nZweite Zeile"},
        {u"\rFirst line\nSecond line\r", u"Erste Zeile\r\nZweite Zeile"},
        {u"Already\nsplit", u"Schon\r\ngeteilt"},  // no second CR
        {u"Emoji \U0001F600", u"Emoji \U0001F600 übersetzt"},
        // Misses come back exactly as given, line ends included.
        {u"Not in the catalog\n", u"Not in the catalog\n"},
        {u"open message", u"open message"},
        {u"Untranslated entry", u"Untranslated entry"},
        {u"Lone \xD800 surrogate", u"Lone \xD800 surrogate"},
        // The empty id is the catalog header, never a translation.
        {u"", u""},
        {u"\r", u"\r"},
    };
    for (const TranslateCase& c : cases) {
      // Narrows each UTF-16 unit to a char only to build the trace label.
      SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
      EXPECT_EQ(translator.Translate(c.text), c.expected);
    }
  }
}

// A catalog whose header lacks charset=utf-8, including one with no header, shows one box on the
// first call. Every call returns the source text, and Enabled turns false.
TEST(Translator, CatalogWithoutUtf8ShowsTheProblemOnceAndTurnsTranslationOff) {
  struct Case {
    const char* name;
    const char* catalog;
  };
  for (const Case& c : {Case{"ISO-8859-1", "fr-latin1"}, Case{"no header", "no-header"}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::filesystem::path path = CatalogPath(dir.path(), "fr");
    testing::WriteBytes(path, BuiltCatalog(c.catalog));
    BoxRecorder boxes;
    Translator translator(dir.path(), "fr_FR");
    translator.SetProblemBox(boxes.box());
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(translator.Translate(u"Open message"), u"Open message");
    }
    EXPECT_FALSE(translator.Enabled());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].first, "Localization problem");
    EXPECT_EQ(boxes.shown[0].second, "The translation for the language code fr_FR (in " +
                                         path.string() +
                                         ") does not have charset=utf-8 in its Content-Type. "
                                         "Translations are turned off.");
  }
}

// The box runs while the first Translate is still in progress. The nested call has to return, here
// with its input unchanged, instead of waiting on that open.
TEST(Translator, ProblemBoxMayTranslateAgainWithoutDeadlock) {
  TempDir dir;
  testing::WriteBytes(CatalogPath(dir.path(), "fr"), BuiltCatalog("fr-latin1"));
  Translator translator(dir.path(), "fr");
  std::u16string fromBox;
  translator.SetProblemBox(
      [&](const std::string&, const std::string&) { fromBox = translator.Translate(u"OK"); });
  EXPECT_EQ(translator.Translate(u"Open message"), u"Open message");
  EXPECT_EQ(fromBox, u"OK");
}

// An invalid file raises ECatalogError from the first Translate only; after that the failure is
// remembered and texts come back unchanged.
TEST(Translator, UnreadableCatalogRaisesOnceThenLeavesTextsUntranslated) {
  TempDir dir;
  const std::filesystem::path path = CatalogPath(dir.path(), "de");
  testing::WriteBytes(path, "not a catalog at all");
  Translator translator(dir.path(), "de_DE");
  try {
    translator.Translate(u"Open message");
    ADD_FAILURE() << "no error";
  } catch (const ECatalogError& error) {
    EXPECT_EQ(error.what(), "This file is not a valid GNU gettext mo file: " + path.string());
  }
  EXPECT_EQ(translator.Translate(u"Open message"), u"Open message");
}

// Four threads race for the first request; a single box shows the catalog was opened and checked
// once.
TEST(Translator, ConcurrentFirstRequestsOpenTheCatalogOnce) {
  TempDir dir;
  testing::WriteBytes(CatalogPath(dir.path(), "fr"), BuiltCatalog("fr-latin1"));
  Translator translator(dir.path(), "fr");
  std::atomic<int> boxes{0};
  translator.SetProblemBox([&](const std::string&, const std::string&) { ++boxes; });
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] { translator.Translate(u"Open message"); });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(boxes.load(), 1);
}

// A small class tree standing in for Qt's: QWebEngineView <- QWidget <- QObject.
InheritsFrom ClassChain(std::set<std::string> chain) {
  // The predicate owns the moved set. A name counts as inherited when it is in the set, and the
  // class itself is included.
  return [chain = std::move(chain)](std::string_view name) {
    return chain.count(std::string(name)) > 0;
  };
}

// An ignored class and property pair also holds for subclasses, but not for other classes with
// that property. GlobalIgnoreClass covers every property of the class and its subclasses, and
// objectName is ignored on every object. Property names compare case-sensitively.
TEST(Translator, IgnoreListHoldsForSubclassesAndAlwaysForObjectName) {
  Translator translator("/nowhere", "C");
  translator.GlobalIgnoreClassProperty("QWebEngineView", "statusText");
  translator.GlobalIgnoreClass("QLineEdit");
  const InheritsFrom view = ClassChain({"QWebEngineView", "QWidget", "QObject"});
  const InheritsFrom browser =
      ClassChain({"ReaderBrowser", "QWebEngineView", "QWidget", "QObject"});
  const InheritsFrom label = ClassChain({"QLabel", "QWidget", "QObject"});
  const InheritsFrom edit = ClassChain({"PassphraseEdit", "QLineEdit", "QWidget", "QObject"});
  struct Case {
    const char* name;
    // Refers to the predicates declared above, which live until the test ends.
    const InheritsFrom& inherits;
    const char* property;
    bool ignored;
  };
  const std::vector<Case> cases = {
      {"registered class", view, "statusText", true},
      {"subclass", browser, "statusText", true},
      {"other property of the class", browser, "windowTitle", false},
      {"same property elsewhere", label, "statusText", false},
      {"name of any object", label, "objectName", true},
      {"text of a label", label, "text", false},
      {"class ignored as a whole", edit, "text", true},
      {"property names are case-sensitive", view, "StatusText", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(translator.IgnoresProperty(c.inherits, c.property), c.ignored);
  }
  EXPECT_TRUE(translator.IgnoresClass(edit));
  EXPECT_FALSE(translator.IgnoresClass(browser));
}

// Starts from no process translator, so this must be the first code in the process to create one.
// A second CreateProcessTranslator throws logic_error and keeps the first, and IsCreatingThread is
// true only on the thread that created it.
TEST(ProcessTranslator, MadeOnceAndNeverReplaced) {
  EXPECT_EQ(ProcessTranslator(), nullptr);
  Translator& made = CreateProcessTranslator("/nowhere", "de_DE");
  EXPECT_EQ(ProcessTranslator(), &made);
  EXPECT_TRUE(made.IsCreatingThread());
  EXPECT_THROW(CreateProcessTranslator("/elsewhere", "fr"), std::logic_error);
  EXPECT_EQ(ProcessTranslator()->Language(), "de_DE");
  bool otherThread = true;
  std::thread([&] { otherThread = made.IsCreatingThread(); }).join();
  EXPECT_FALSE(otherThread);
}

TEST(ProcessTranslator, DefaultCatalogDirectoryIsBesideTheExecutable) {
  const std::filesystem::path dir = DefaultCatalogDirectory();
  EXPECT_EQ(dir.filename(), "locale");
  // Finding the test binary's own file beside locale shows the directory sits next to the running
  // executable.
  EXPECT_TRUE(std::filesystem::exists(dir.parent_path() / "i18n_translator_test"));
}

TEST(ProcessTranslator, CatalogDirectoryBesideTheProgramOrInstalled) {
  // mkdtemp replaces the XXXXXX suffix in place, so the path is held in a writable string.
  std::string root = (std::filesystem::temp_directory_path() / "qlx-catalogs-XXXXXX").string();
  ASSERT_NE(mkdtemp(root.data()), nullptr);
  const std::filesystem::path base = root;
  const std::filesystem::path program = base / "bin" / "inkvault-reader";
  const std::filesystem::path beside = base / "bin" / "locale";
  const std::filesystem::path installed = base / "share" / "quorlex-inkvault" / "locale";
  // Neither exists: beside the program, where a build tree keeps them.
  EXPECT_EQ(CatalogDirectoryFor(program), beside);
  std::filesystem::create_directories(installed);
  EXPECT_EQ(CatalogDirectoryFor(program), installed);
  std::filesystem::create_directories(beside);
  EXPECT_EQ(CatalogDirectoryFor(program), beside);
  std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace qlx::i18n
