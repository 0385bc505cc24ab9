// Window translation, the problem box of a catalog without UTF-8, the German catalog shipped
// beside the reader, and mail client detection feeding the main window.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <cerrno>
#include <stdexcept>
#include <thread>

#include "i18n/language.h"
#include "i18n/mo_catalog.h"
#include "i18n/translator.h"
#include "reader/ui/error_display.h"
#include "reader/ui/header_panel.h"
#include "reader/ui/i18n/code_texts.h"
#include "reader/ui/i18n/error_texts.h"
#include "reader/ui/i18n/qt_translations.h"
#include "reader/ui/i18n/reader_texts.h"
#include "reader/ui/i18n/translate_window.h"
#include "reader/ui/i18n/translation_startup.h"
#include "reader/ui/i18n/window_walker.h"
#include "reader/ui/mapi_status.h"
#include "reader/ui/mnemonics.h"
#include "reader/ui/passphrase_form.h"
#include "reader/ui/shell/open_with.h"
#include "reader/ui/text_message_form.h"
#include "reader/ui/text_viewer_form.h"
#include "reader/ui/translation_hooks.h"
#include "reader_fixture.h"

// Holds a list of lines and refers to an object it does not own.
class TranslationTestHolder : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList lines MEMBER m_lines)
  Q_PROPERTY(QObject* partner MEMBER m_partner)

 public:
  using QObject::QObject;

  QStringList m_lines;
  QObject* m_partner = nullptr;
};

class TranslationTestPanel : public QFrame {
  Q_OBJECT

 public:
  using QFrame::QFrame;
};

class TranslationTestSubPanel : public TranslationTestPanel {
  Q_OBJECT

 public:
  using TranslationTestPanel::TranslationTestPanel;
};

class TranslationTestWebView : public QWebEngineView {
  Q_OBJECT

 public:
  using QWebEngineView::QWebEngineView;
};

namespace qlx::reader::ui {
namespace {

using testing::ModalRecord;
using testing::ReaderFixture;
using testing::WhenModalAppears;

// Callers append file names straight onto this path, so the trailing slash must stay.
const QString kDataDir = QStringLiteral(QLX_TEST_DATA_DIR "/reader_ui/translation/");

// Compiles a catalog of the test data into <dir>/<folder>/LC_MESSAGES/default.mo.
void CompileCatalog(const QString& po, const QTemporaryDir& dir, const QString& folder) {
  // mkpath creates the whole chain of missing folders, so msgfmt can write into a temporary
  // directory that starts out empty.
  const QString target = dir.filePath(folder + QStringLiteral("/LC_MESSAGES"));
  ASSERT_TRUE(QDir().mkpath(target));
  // Runs the gettext msgfmt tool from the PATH and waits up to thirty seconds for it to compile
  // the .po file into a binary catalog.
  QProcess msgfmt;
  msgfmt.start(QStringLiteral("msgfmt"),
               {QStringLiteral("-o"), target + QStringLiteral("/default.mo"), kDataDir + po});
  ASSERT_TRUE(msgfmt.waitForFinished(30000));
  // On a non-zero exit, msgfmt's error output is printed with the failure so that a broken test
  // catalog can be found.
  ASSERT_EQ(msgfmt.exitCode(), 0) << msgfmt.readAllStandardError().toStdString();
}

// Expectations with umlauts go through fromUtf8, so the source literal's bytes are read as UTF-8
// whatever the compiler's execution character set is.
QString Text(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Each test gets a fresh temporary directory with test.po compiled into it and a translator for
// de_DE over that directory.
class WindowTranslation : public ::testing::Test {
 protected:
  void SetUp() override {
    // If the temporary directory could not be made, its path is empty and the catalog would land
    // in the wrong place.
    ASSERT_TRUE(m_dir.isValid());
    // The catalog goes into "de" rather than "de_DE", so every lookup in these tests depends on
    // the fallback noted at m_translator.
    CompileCatalog(QStringLiteral("test.po"), m_dir, QStringLiteral("de"));
    // Gives the test translator the same class and property exclusions as the reader, such as the
    // web view and style sheet cases checked below.
    AddQtIgnores(m_translator);
  }

  // Declared before m_translator: members are built in declaration order, so the directory path
  // exists when the translator's initializer reads it.
  QTemporaryDir m_dir;
  // The full code falls back to its first two letters.
  i18n::Translator m_translator{m_dir.path().toStdString(), "de_DE"};
};

TEST_F(WindowTranslation, EveryTextOfAWholeWindowOnce) {
  QMainWindow window;
  // "Open" has a catalog entry, but object names are identifiers and must stay as they are, as
  // checked further down.
  window.setObjectName(QStringLiteral("Open"));
  window.setWindowTitle(QStringLiteral("Alpha"));
  auto* label = new QLabel(QStringLiteral("First line\nSecond line"), &window);
  label->setObjectName(QStringLiteral("Alpha"));
  auto* button = new QPushButton(QStringLiteral("Open"), label);  // found two levels down
  button->setToolTip(QStringLiteral("Hint"));
  // A text with no catalog entry is left exactly as it was.
  auto* untouched = new QLabel(QStringLiteral("Not in the catalog"), &window);
  auto* action = new QAction(QStringLiteral("Open"), &window);
  // A dynamic property holding a string is translated as well; "Category" is expected to become
  // "Kategorie".
  action->setProperty("category", QStringLiteral("Category"));
  QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Menu"));
  menu->addAction(action);
  auto* list = new QListWidget(&window);
  // A QListWidgetItem is not a QObject, so the translation has to reach its text and tooltip
  // through the list widget.
  auto* item = new QListWidgetItem(QStringLiteral("Item"), list);
  item->setToolTip(QStringLiteral("Hint"));
  auto* combo = new QComboBox(&window);
  // The second entry, "Alpha", checks that combo items get one lookup only: "Beta" has its own
  // catalog entry.
  combo->addItems({QStringLiteral("Choice"), QStringLiteral("Alpha")});
  auto* tabs = new QTabWidget(&window);
  // Tab captions are stored in the tab bar rather than as properties of the page widget.
  tabs->addTab(new QWidget(tabs), QStringLiteral("Tab"));
  // Lines translated one by one; an object reached as a child and through a property once.
  auto* holder = new TranslationTestHolder(&window);
  // The null string at the end must stay null rather than being looked up.
  holder->m_lines = {QStringLiteral("Line one"), QStringLiteral("Alpha"), QString()};
  // The label can now be reached both as the window's child and through this property; its text
  // must still be translated only once.
  holder->m_partner = label;
  // An object the window does not own, reached only through a property.
  QLabel outside(QStringLiteral("Alpha"));
  auto* second = new TranslationTestHolder(&window);
  // This label is not in the window's tree, so its "Beta" shows that objects named by properties
  // are followed.
  second->m_partner = &outside;

  TranslateWindow(&window, m_translator);
  // Once per window: a second call leaves "Beta" alone although the catalog translates it.
  TranslateWindow(&window, m_translator);

  // Exactly one marker child after two calls, so the second call neither translates again nor adds
  // a second marker.
  EXPECT_EQ(
      window
          .findChildren<QObject*>(QLatin1String(kTranslatedMarkerName), Qt::FindDirectChildrenOnly)
          .size(),
      1);
  EXPECT_EQ(window.objectName(), QStringLiteral("Open"));
  EXPECT_EQ(label->objectName(), QStringLiteral("Alpha"));
  // "Alpha" gives "Beta" and nothing further, which shows that the title was translated in one
  // pass only.
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Beta"));
  // Qt keeps LF line ends although the translator returns CR LF.
  EXPECT_EQ(label->text(), QStringLiteral("Erste Zeile\nZweite Zeile"));
  EXPECT_EQ(button->text(), Text("Öffnen"));
  EXPECT_EQ(button->toolTip(), QStringLiteral("Hinweis"));
  EXPECT_EQ(untouched->text(), QStringLiteral("Not in the catalog"));
  EXPECT_EQ(action->text(), Text("Öffnen"));
  // The dynamic property set above comes back translated.
  EXPECT_EQ(action->property("category").toString(), QStringLiteral("Kategorie"));
  EXPECT_EQ(menu->title(), Text("Menü"));
  EXPECT_EQ(item->text(), QStringLiteral("Eintrag"));
  EXPECT_EQ(item->toolTip(), QStringLiteral("Hinweis"));
  EXPECT_EQ(combo->itemText(0), QStringLiteral("Auswahl"));
  // Stays "Beta", although the catalog has an entry for "Beta" too.
  EXPECT_EQ(combo->itemText(1), QStringLiteral("Beta"));
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Reiter"));
  // Translated entry by entry; the null string keeps its place.
  EXPECT_EQ(holder->m_lines,
            (QStringList{QStringLiteral("Zeile eins"), QStringLiteral("Beta"), QString()}));
  // Reached only through the second holder's property, and translated once.
  EXPECT_EQ(outside.text(), QStringLiteral("Beta"));
}

// Translating an inner widget puts a marker on it, and a later call on the outer window must not
// walk that subtree again.
TEST_F(WindowTranslation, AWindowWithAMarkerOfItsOwnIsNotEnteredAgain) {
  QWidget window;
  auto* inner = new QWidget(&window);
  auto* innerLabel = new QLabel(QStringLiteral("Alpha"), inner);
  // The inner widget is marked from here on.
  TranslateWindow(inner, m_translator);
  ASSERT_EQ(innerLabel->text(), QStringLiteral("Beta"));
  // Added after the first call, so only the outer call can translate this label.
  auto* outerLabel = new QLabel(QStringLiteral("Alpha"), &window);

  TranslateWindow(&window, m_translator);
  EXPECT_EQ(outerLabel->text(), QStringLiteral("Beta"));
  // Still "Beta": had the marked subtree been entered again, "Beta" would have been replaced by
  // its own catalog entry.
  EXPECT_EQ(innerLabel->text(), QStringLiteral("Beta"));
}

TEST_F(WindowTranslation, IgnoredClassesAndPropertiesHoldForSubclasses) {
  // The exclusion names the base class QAbstractButton, yet it must apply to the QPushButton
  // below; it covers only the "text" property.
  m_translator.GlobalIgnoreClassProperty("QAbstractButton", "text");
  // The class is excluded by its name, and only the subclass is created below.
  m_translator.GlobalIgnoreClass("TranslationTestPanel");
  QWidget window;
  auto* button = new QPushButton(QStringLiteral("Open"), &window);
  button->setToolTip(QStringLiteral("Hint"));
  auto* label = new QLabel(QStringLiteral("Open"), &window);
  auto* panel = new TranslationTestSubPanel(&window);
  panel->setToolTip(QStringLiteral("Hint"));
  // Lives inside the excluded panel, but as checked below it is still translated.
  auto* inPanel = new QLabel(QStringLiteral("Open"), panel);
  auto* view = new TranslationTestWebView(&window);
  view->setToolTip(QStringLiteral("Hint"));
  // "Alpha" has a catalog entry, so an unchanged style sheet shows that the property is skipped,
  // not merely missing from the catalog.
  window.setStyleSheet(QStringLiteral("Alpha"));

  TranslateWindow(&window, m_translator);
  EXPECT_EQ(button->text(), QStringLiteral("Open"));
  // Only "text" was excluded for buttons, so the tooltip is still translated.
  EXPECT_EQ(button->toolTip(), QStringLiteral("Hinweis"));
  EXPECT_EQ(label->text(), Text("Öffnen"));
  EXPECT_EQ(panel->toolTip(), QStringLiteral("Hint"));
  // The exclusion is the class's, not its children's.
  EXPECT_EQ(inPanel->text(), Text("Öffnen"));
  // The web view's texts are the page's; style sheets are code.
  EXPECT_EQ(view->toolTip(), QStringLiteral("Hint"));
  EXPECT_EQ(window.styleSheet(), QStringLiteral("Alpha"));
}

// Collecting must read the texts without changing any of them and without marking the window.
TEST_F(WindowTranslation, CollectingLeavesTheWindowAlone) {
  QWidget window;
  auto* label = new QLabel(QStringLiteral("Alpha"), &window);
  new QLabel(QStringLiteral("Open"), &window);
  new QLabel(QStringLiteral("Alpha"), &window);
  // Three labels give two entries: a text that appears twice is listed once.
  EXPECT_EQ(CollectWindowTexts(&window, m_translator),
            (QStringList{QStringLiteral("Alpha"), QStringLiteral("Open")}));
  EXPECT_EQ(label->text(), QStringLiteral("Alpha"));
  // With no marker left behind, a later TranslateWindow on this window still does its work.
  EXPECT_FALSE(HasTranslatedMarker(&window));
}

// A catalog whose Content-Type is not charset=utf-8 must turn translation off and report the
// problem once, however many windows are translated later.
TEST(LocalizationProblem, ACatalogWithoutUtf8ShowsTheBoxOnceAndLeavesEverythingEnglish) {
  QTemporaryDir dir;
  // Compiled under the full code "de_DE", so the path shown in the message below is that folder's.
  CompileCatalog(QStringLiteral("latin1.po"), dir, QStringLiteral("de_DE"));
  i18n::Translator translator(dir.path().toStdString(), "de_DE");
  PrepareTranslator(translator);
  int boxes = 0;
  // The callback counts how often the problem is reported and then passes it on to the real
  // message box.
  translator.SetProblemBox([&boxes](const std::string& caption, const std::string& text) {
    ++boxes;
    ShowLocalizationProblem(caption, text);
  });
  ModalRecord shown;
  // Records the box and presses Ok; without the click, the modal box would block the test.
  WhenModalAppears([&shown](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    shown.title = box->windowTitle();
    shown.text = box->text();
    // Checked below to be one: the box offers only Ok.
    shown.count = static_cast<int>(box->buttons().size());
    box->button(QMessageBox::Ok)->click();
  });

  QWidget first;
  auto* open = new QLabel(QStringLiteral("Open"), &first);
  // The first window brings up the box; the second must not show it again.
  TranslateWindow(&first, translator);
  QWidget second;
  auto* alpha = new QLabel(QStringLiteral("Alpha"), &second);
  TranslateWindow(&second, translator);

  // Two windows were translated, but there was only one box.
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(shown.title, QStringLiteral("Localization problem"));
  const QString path = dir.filePath(QStringLiteral("de_DE/LC_MESSAGES/default.mo"));
  // The message names the language code and the full path of the catalog that was rejected.
  EXPECT_EQ(shown.text, QStringLiteral("The translation for the language code de_DE (in ") + path +
                            QStringLiteral(") does not have charset=utf-8 in its Content-Type. "
                                           "Translations are turned off."));
  EXPECT_EQ(shown.count, 1);
  // Both labels have catalog entries, yet they stay English because the translator has been turned
  // off.
  EXPECT_EQ(open->text(), QStringLiteral("Open"));
  EXPECT_EQ(alpha->text(), QStringLiteral("Alpha"));
  EXPECT_FALSE(translator.Enabled());
}

// The message of the exception thrown by `raise`, as the error display words it.
template <typename Raise>
QString ShownMessage(Raise raise) {
  // CurrentExceptionMessage is called inside the catch block, where the thrown exception is still
  // the current one.
  try {
    raise();
  } catch (...) {
    return CurrentExceptionMessage();
  }
  // Returned only when `raise` does not throw, so the failing expectation prints a readable value.
  return QStringLiteral("no error");
}

TEST(ErrorTexts, WordedByKindAndArguments) {
  // No translator of the process here: the English texts, word for word.
  for (const errors::FileAction action : errors::kFileActions) {
    // The path contains a quote and ". " to check that FileErrorText passes them through
    // unchanged.
    const errors::FileError error(action, "/tmp/a \". b", ENOENT);
    // With no process translator, the text is the exception's own what(), word for word.
    EXPECT_EQ(FileErrorText(error), QString::fromUtf8(error.what()));
    EXPECT_EQ(ShownMessage([&] { throw error; }), QString::fromUtf8(error.what()));
  }
  // Each exception is paired with the text the error display shows for it; here only the kind
  // decides the wording.
  const struct {
    container::EInkvaultError error;
    const char* shown;
  } containerCases[] = {
      {container::EInkvaultError(container::ErrorKind::kFormat), "Invalid file format."},
      // The framing's wording reads as the other format error.
      {container::ECipherException(), "Invalid file format."},
      {container::EInkvaultError(container::ErrorKind::kPassphrase), "Invalid passphrase."},
      {container::EInkvaultError(container::ErrorKind::kAddressNotFound),
       "E-mail address not found."},
      {container::EInkvaultError(container::ErrorKind::kRandomSource,
                                 "Cannot read random bytes. X"),
       "Cannot read random bytes. X"},
  };
  // Checks each case both through ContainerErrorText and through the message of the thrown and
  // caught exception.
  for (const auto& c : containerCases) {
    EXPECT_EQ(ContainerErrorText(c.error), QString::fromUtf8(c.shown)) << c.error.what();
    EXPECT_EQ(ShownMessage([&] { throw c.error; }), QString::fromUtf8(c.shown));
  }
  // Only the kind counts: another error that reads like one stays as it is.
  EXPECT_EQ(ShownMessage([] { throw std::runtime_error("Invalid file format"); }),
            QStringLiteral("Invalid file format"));
}

// Copies a registry file of the test data to `target`, or removes `target` for none.
void PlaceRegistryFile(const QString& fixture, const QString& target) {
  // The target is removed first, so a file from an earlier case cannot carry over into a case that
  // wants none.
  QFile::remove(target);
  if (!fixture.isEmpty()) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    // Names starting with "examples/" are taken from the source tree; all others come from the
    // test data folder.
    const QString source = fixture.startsWith(QStringLiteral("examples/"))
                               ? QStringLiteral(QLX_SOURCE_DIR "/") + fixture
                               : kDataDir + fixture;
    ASSERT_TRUE(QFile::copy(source, target)) << fixture.toStdString();
  }
}

// One registry setup and what the main window is expected to derive from it.
struct DetectionCase {
  // An empty string means no machine file is placed; the same holds for userFile.
  const char* machineFile;  // empty: none
  const char* userFile;
  // In the cases below, 0 stands for no MAPI support, 1 for simple MAPI and 2 for extended MAPI.
  std::uint8_t level;
  const char* statusText;
  bool forward;  // with a message open
  // In the cases below this is set only at level 2, while forward is set at levels 1 and 2.
  bool saveInOutlookFolder;
};

class MapiDetection : public ReaderFixture, public ::testing::WithParamInterface<DetectionCase> {
 protected:
  void TearDown() override {
    // Drops the override of the machine registry file, so later tests do not read this test's
    // file.
    SetMachineRegistryFile(std::nullopt);
    ReaderFixture::TearDown();
  }
};

TEST_P(MapiDetection, FeedsTheStatusTextAndTheOutlookActions) {
  const DetectionCase& c = GetParam();
  // The machine file goes inside the fixture's temporary directory, which is then set as the
  // machine registry location.
  const QString machine = m_dir.filePath(QStringLiteral("etc/registry.reg"));
  PlaceRegistryFile(QString::fromLatin1(c.machineFile), machine);
  // The user's file is placed under XDG_CONFIG_HOME, where the per-user registry is looked for.
  PlaceRegistryFile(
      QString::fromLatin1(c.userFile),
      qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/quorlex-inkvault/registry.reg"));
  // Set before the window is made, because detection happens while the window is being built.
  SetMachineRegistryFile(QFile::encodeName(machine).toStdString());

  const std::string sealed = SealWelcome();
  auto window = MakeWindow();
  EXPECT_EQ(window->MapiLevel(), c.level);
  EXPECT_EQ(window->StatusText(), QString::fromUtf8(c.statusText));
  // With no message open, both actions start disabled at every level.
  EXPECT_FALSE(window->Action("actForwardMessage")->isEnabled());
  EXPECT_FALSE(window->Action("actSaveInOutlookFolder")->isEnabled());

  OpenViaAction(*window, sealed, QStringLiteral("reader@example.com"), QStringLiteral("inkvault"));
  ASSERT_TRUE(window->MessageOpen());
  // Refreshes the enabled state of the actions now that a message is open.
  window->ActionListUpdate();
  EXPECT_EQ(window->Action("actForwardMessage")->isEnabled(), c.forward);
  EXPECT_EQ(window->Action("actSaveInOutlookFolder")->isEnabled(), c.saveInOutlookFolder);
}

// Level 2 turns on forwarding and saving in the Outlook folder, level 1 turns on forwarding only,
// and level 0 neither; the status text keeps the client name as the file spells it.
INSTANTIATE_TEST_SUITE_P(
    RegistryFiles, MapiDetection,
    ::testing::Values(DetectionCase{"", "", 0, "No MAPI support.", false, false},
                      // Keys in the user's file do not describe the machine.
                      DetectionCase{"", "user-outlook.reg", 0, "No MAPI support.", false, false},
                      // The example an administrator installs for the Maildir provider.
                      DetectionCase{"examples/mapi-provider.reg", "", 2,
                                    "Microsoft Outlook with extended MAPI support.", true, true},
                      DetectionCase{"machine-outlook-capitals.reg", "", 2,
                                    "MICROSOFT OUTLOOK with extended MAPI support.", true, true},
                      DetectionCase{"machine-simple-client.reg", "", 1,
                                    "Maildir Mail with simple MAPI support.", true, false},
                      DetectionCase{"machine-extended-no-client.reg", "", 0, "No MAPI support.",
                                    false, false}));

// The windows' captions are set after translation and never looked up.
QStringList TextsOf(QWidget& window) {
  // Clears the title, so the caption of each form is not among the collected texts.
  window.setWindowTitle(QString());
  // A translator with no catalog and the "C" code, used only to carry the Qt exclusion rules for
  // collecting.
  i18n::Translator rules("/nonexistent", "C");
  AddQtIgnores(rules);
  // The catalog knows the captions without their mnemonics.
  QStringList texts;
  for (const QString& text : CollectWindowTexts(&window, rules)) {
    texts.append(PlainCaption(text));
  }
  return texts;
}

// Every text that the translated windows can show, and every text defined in code, must have an
// entry in the shipped German catalog.
TEST(GermanCatalog, TranslatesEveryTextOfTheTranslatedWindows) {
  QTemporaryDir dir;
  // Points detection at a file that does not exist, so the main window always shows its no-MAPI
  // status text.
  SetMachineRegistryFile(QFile::encodeName(dir.filePath(QStringLiteral("none.reg"))).toStdString());
  // This process has no translator: the windows stay English.
  ASSERT_EQ(i18n::ProcessTranslator(), nullptr);
  QStringList texts;
  {
    // Inside a block so that the main window is destroyed before the registry override is reset.
    TMailViewerForm window({}, QFile::encodeName(dir.filePath(QStringLiteral("w"))).toStdString());
    texts += TextsOf(window);
  }
  SetMachineRegistryFile(std::nullopt);
  TTextViewerForm viewer;
  texts += TextsOf(viewer);
  TGetTextMessageForm box;
  texts += TextsOf(box);
  TGetPassphraseForm passphrase;
  texts += TextsOf(passphrase);
  OpenWithDialog openWith(QStringLiteral("/tmp/x.pdf"), {});
  // The prompt holds the chosen file's path, which cannot be in the catalog, so it and its tooltip
  // are emptied before collecting.
  openWith.findChild<QLabel*>(QStringLiteral("lblPrompt"))->clear();
  openWith.findChild<QLabel*>(QStringLiteral("lblPrompt"))->setToolTip(QString());
  texts += TextsOf(openWith);
  // Qt's own buttons are translated by Qt's catalogs.
  texts.removeAll(QStringLiteral("OK"));
  texts.removeAll(QStringLiteral("Cancel"));
  // Adds the texts defined in code, which no window shows at the time of collecting.
  for (const i18n::ResourceString& text : CodeTexts()) {
    // Built from the data and the size, so the text need not end in a null character.
    texts += QString::fromUtf8(text.text.data(), static_cast<qsizetype>(text.text.size()));
  }
  // Makes sure the collection really found texts, so that an empty list cannot pass the loop
  // below.
  ASSERT_GT(texts.size(), 25);

  const i18n::MoCatalog catalog =
      i18n::MoCatalog::Load(QLX_CATALOG_DIR "/de/LC_MESSAGES/default.mo");
  for (const QString& text : texts) {
    // Each failure names the text that is missing from the catalog.
    EXPECT_TRUE(catalog.Find(text.toStdString()).has_value()) << text.toStdString();
  }
}

// The translator of the process is made once: these tests run in child processes with
// LANG=de_DE.UTF-8, where it is made as the reader makes it.
constexpr char kChild[] = "QLX_TRANSLATION_CHILD";

// The variable holds the name of the child test to run; any other value means this process is not
// that child.
bool IsChild(const char* name) {
  return qEnvironmentVariable(kChild) == QLatin1String(name);
}

// Runs the test GermanReaderChild.<name> of this program in a child process.
void RunChild(const char* name) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // LANG is set so that ChooseLanguage in the child gives de_DE.
  environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
  // Tells the child which test it should run rather than skip.
  environment.insert(QString::fromLatin1(kChild), QString::fromLatin1(name));
  child.setProcessEnvironment(environment);
  // Merges both output channels, so the child's full gtest report comes back in one stream and is
  // shown with a failure.
  child.setProcessChannelMode(QProcess::MergedChannels);
  // Runs this same test program again, filtered down to the one child test.
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=GermanReaderChild.") + QString::fromLatin1(name)});
  // Waits up to four minutes for the child, which builds the real reader windows.
  ASSERT_TRUE(child.waitForFinished(240000));
  const QString output = QString::fromLocal8Bit(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  // A skipped child also exits with 0, so the output must report one test that actually passed.
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// Runs the German start in a fresh process, because the process translator is made only once.
TEST(GermanReader, StartsInGermanUnderLangDe) {
  RunChild("SpeaksGerman");
}

// Runs the unreadable-catalog case in its own child process.
TEST(GermanReader, AnUnreadableCatalogIsReportedAndTheReaderStaysEnglish) {
  RunChild("ReportsAnUnreadableCatalog");
}

TEST(GermanReaderChild, ReportsAnUnreadableCatalog) {
  // When run directly in the parent, this test does nothing.
  if (!IsChild("ReportsAnUnreadableCatalog")) {
    GTEST_SKIP() << "runs in a child process of GermanReader";
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("de/LC_MESSAGES/default.mo"));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  QFile garbage(path);
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  // These bytes are not a gettext mo file, so loading the catalog must fail.
  garbage.write("no catalog at all");
  garbage.close();
  // Starts translation for the language chosen from LANG, with this directory as the catalog root.
  StartTranslation(QFile::encodeName(dir.path()).toStdString(),
                   i18n::ChooseLanguage(i18n::SystemLanguageSources()));

  ModalRecord shown;
  WhenModalAppears([&shown](QWidget* modal) {
    ++shown.count;
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    shown.title = box->windowTitle();
    shown.text = box->text();
    shown.icon = box->icon();
    box->accept();
  });
  // Builds two windows, yet exactly one error box is expected.
  TMailViewerForm window({}, QFile::encodeName(dir.filePath(QStringLiteral("w"))).toStdString());
  TTextViewerForm viewer(&window);

  EXPECT_EQ(shown.count, 1);
  // The box carries the product's name as its title.
  EXPECT_EQ(shown.title, QStringLiteral("Quorlex Inkvault Light Reader"));
  EXPECT_EQ(shown.text,
            QStringLiteral("This file is not a valid GNU gettext mo file: ") + path + u'.');
  // The box is shown with the critical icon.
  EXPECT_EQ(shown.icon, QMessageBox::Critical);
  // The captions stay English after the load fails.
  EXPECT_EQ(PlainCaption(window.Action("actOpenMessage")->text()), QStringLiteral("Open..."));
  EXPECT_EQ(PlainCaption(viewer.CloseAction()->text()), QStringLiteral("Close"));
}

TEST(GermanReaderChild, SpeaksGerman) {
  if (!IsChild("SpeaksGerman")) {
    GTEST_SKIP() << "runs in a child process of GermanReader";
  }
  QTemporaryDir dir;
  // A registry file that does not exist, so the status text below is the German no-MAPI text.
  SetMachineRegistryFile(QFile::encodeName(dir.filePath(QStringLiteral("none.reg"))).toStdString());
  const std::string language = i18n::ChooseLanguage(i18n::SystemLanguageSources());
  // The encoding part of de_DE.UTF-8 is dropped, leaving de_DE.
  ASSERT_EQ(language, "de_DE");
  // Uses the catalog shipped with the build, not a catalog from the test data.
  StartTranslation(QLX_CATALOG_DIR, language);

  TMailViewerForm window({}, QFile::encodeName(dir.filePath(QStringLiteral("w"))).toStdString());
  // The title with the product name and version is the same in every language.
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Quorlex - Inkvault Light Reader 1.0.3"));
  EXPECT_EQ(PlainCaption(window.Action("actOpenMessage")->text()), Text("Öffnen..."));
  EXPECT_EQ(window.Action("actOpenMessage")->toolTip(), Text("Verschlüsselte Nachricht öffnen"));
  EXPECT_EQ(PlainCaption(window.Action("actSaveAttachment")->text()), Text("Anhang speichern"));
  EXPECT_EQ(PlainCaption(window.menuBar()->actions().front()->text()), Text("Datei"));
  // German words get German mnemonics: every menu and item has one, unique among its
  // siblings.
  EXPECT_EQ(window.menuBar()->actions().front()->text(), Text("&Datei"));
  EXPECT_EQ(PlainCaption(window.Action("actSaveAllAttachments")->text()),
            Text("Alle Anhänge speichern..."));
  EXPECT_EQ(window.Action("actAbout")->text(), Text("Ü&ber"));  // a key every keyboard has
  EXPECT_EQ(window.StatusText(), Text("Keine MAPI-Unterstützung."));
  // The subject caption lives in the header panel, not in the main window's own widgets.
  EXPECT_EQ(window.Header()->findChild<QLabel*>(QStringLiteral("lblSubject"))->text(),
            Text("Betreff:"));

  TTextViewerForm viewer(&window);
  EXPECT_EQ(PlainCaption(viewer.CloseAction()->text()), Text("Schließen"));
  TGetTextMessageForm box;
  // This form's title is the product name, which is not translated.
  EXPECT_EQ(box.windowTitle(), QStringLiteral("Quorlex Inkvault Light Reader"));

  // A German user reads the passphrase dialog, the Open with dialog and the container's
  // errors in German too.
  TGetPassphraseForm passphrase(&window);
  // Collects every label's text, so the check below does not depend on which label holds the
  // address caption.
  const QList<QLabel*> labels = passphrase.findChildren<QLabel*>();
  QStringList captions;
  for (const QLabel* label : labels) {
    captions.append(label->text());
  }
  EXPECT_TRUE(captions.contains(Text("E-Mail-Adresse:"))) << captions.join(u'|').toStdString();
  EXPECT_EQ(passphrase.findChild<QPushButton*>(QStringLiteral("btnCancel"))->text(),
            Text("Abbrechen"));
  // A file name of 300 letters forces the prompt to be shortened.
  OpenWithDialog openWith(QStringLiteral("/tmp/") + QString(300, u'n') + QStringLiteral(".pdf"),
                          {});
  const QString prompt = openWith.findChild<QLabel*>(QStringLiteral("lblPrompt"))->text();
  EXPECT_TRUE(prompt.startsWith(Text("Wählen Sie das Programm"))) << prompt.toStdString();
  // A long name is cut in its middle and the dialog stays narrow.
  EXPECT_TRUE(prompt.contains(u'\u2026')) << prompt.toStdString();
  // The end of the name, including its extension, survives the shortening.
  EXPECT_TRUE(prompt.contains(QStringLiteral("n.pdf")));
  // Shown so that the layout sets the real width before it is checked.
  openWith.show();
  EXPECT_LE(openWith.width(), 600);
  const auto containerText = [](container::ErrorKind kind) {
    return ErrorDisplayText(ContainerErrorText(container::EInkvaultError(kind)));
  };
  EXPECT_EQ(containerText(container::ErrorKind::kPassphrase), Text("Ungültige Passphrase."));
  EXPECT_EQ(containerText(container::ErrorKind::kFormat), Text("Ungültiges Dateiformat."));
  // The cipher exception gets the same German text as a format error.
  EXPECT_EQ(ErrorDisplayText(ContainerErrorText(container::ECipherException())),
            Text("Ungültiges Dateiformat."));
  EXPECT_EQ(containerText(container::ErrorKind::kAddressNotFound),
            Text("E-Mail-Adresse nicht gefunden."));

  // Qt's own dialogs and buttons speak German once its catalogs are loaded.
  EXPECT_EQ(InstallQtTranslations(language), 2);
  // Looked up through Qt's own translation context once Qt's catalogs are installed.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), Text("Abbrechen"));
  EXPECT_EQ(InstallQtTranslations("C"), 0);

  EXPECT_EQ(LoadText(kNavigationDisabled),
            Text("Aus Sicherheitsgründen ist die Navigation deaktiviert."));
  // The file layer's messages: translated on the translator's thread only.
  const errors::FileError exists(errors::FileAction::kCreateFile, "/tmp/x.eml", EEXIST);
  // Only the sentence is translated; the system's wording for the error number, "File exists",
  // stays as it is.
  EXPECT_EQ(FileErrorText(exists),
            Text("Die Datei \"/tmp/x.eml\" kann nicht erstellt werden. File exists"));
  QString elsewhere;
  // A thread other than the translator's gets the untranslated what() text.
  std::thread([&] { elsewhere = FileErrorText(exists); }).join();
  EXPECT_EQ(elsewhere, QString::fromUtf8(exists.what()));
  // Resets the registry override, even though the child process ends after this test.
  SetMachineRegistryFile(std::nullopt);
}

}  // namespace
}  // namespace qlx::reader::ui

#include "translation_guitest.moc"
