// The small windows: passphrase dialog, message box, text viewer, error display; the font
// rule and extension icons; the enabling rules of the actions.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "gui_test_support.h"
#include "outlook/layer/errors.h"
#include "platform/abort.h"
#include "reader/ui/action_rules.h"
#include "reader/ui/error_display.h"
#include "reader/ui/extension_icon.h"
#include "reader/ui/mnemonics.h"
#include "reader/ui/passphrase_form.h"
#include "reader/ui/preferred_font.h"
#include "reader/ui/shell/open_with.h"
#include "reader/ui/text_message_form.h"
#include "reader/ui/text_viewer_form.h"
#include "reader/ui/view/notice_bar.h"

namespace qlx::reader::ui::testing {
namespace {

// Walks all 24 combinations of level 0 to 2, an open message, a shown page and a selected
// attachment, comparing each action against the inputs it depends on.
TEST(ActionRules, TableOverLevelOpenPageAndSelection) {
  for (std::uint8_t level : {0, 1, 2}) {
    for (bool open : {false, true}) {
      for (bool page : {false, true}) {
        for (bool selected : {false, true}) {
          const ActionEnabling e = ComputeActionEnabling({level, open, page, selected});
          SCOPED_TRACE(::testing::Message() << "level " << int(level) << " open " << open
                                            << " page " << page << " selected " << selected);
          // Forwarding needs a nonzero level and an open message; saving into an Outlook folder
          // needs level 2 as well.
          EXPECT_EQ(e.forwardMessage, level != 0 && open);
          EXPECT_EQ(e.saveInOutlookFolder, level == 2 && open);
          EXPECT_EQ(e.closeMessage, open);
          // Header, source, print, find and zoom follow only whether a page is shown, while the
          // three attachment actions follow only the selection.
          EXPECT_EQ(e.showHeader, page);
          EXPECT_EQ(e.showSource, page);
          EXPECT_EQ(e.openAttachment, selected);
          EXPECT_EQ(e.openAttachmentWith, selected);
          EXPECT_EQ(e.saveAttachment, selected);
          EXPECT_EQ(e.print, page);
          EXPECT_EQ(e.find, page);
          EXPECT_EQ(e.zoom, page);
        }
      }
    }
  }
}

TEST(ErrorDisplay, PeriodAppendedAfterCharactersAboveIt) {
  // A period is added only when the last character sorts after '.'; a message ending in '.' or in
  // a character below it, or an empty one, is shown unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"Invalid file format", "Invalid file format."},
      {"Invalid passphrase.", "Invalid passphrase."},
      {"", ""},
      {"Ends with a digit 7", "Ends with a digit 7."},   // '7' sorts after '.'
      {"Ends with a bracket)", "Ends with a bracket)"},  // ')' sorts before '.'
      {"Ends with a comma,", "Ends with a comma,"},
      {"Ends with a slash/", "Ends with a slash/."},
  };
  for (const auto& [message, shown] : cases) {
    EXPECT_EQ(ErrorDisplayText(QString::fromLatin1(message)), QString::fromLatin1(shown));
  }
}

TEST(ErrorDisplay, SilentAbortsShowNothing) {
  struct Case {
    const char* name;
    std::function<void()> command;
    int shown;
    QString text;
  };
  // Each row gives the command, how many modal windows should appear, and the text of the message
  // box if one does.
  const Case cases[] = {
      {"platform abort", [] { throw platform::EAbort("stopped"); }, 0, QString()},
      // a cancelled MAPI profile dialog
      {"MAPI user cancel",
       [] {
         // A MAPI_E_USER_CANCEL raised through RaiseMapiError is expected to stay as silent as
         // EAbort.
         outlook::RaiseMapiError("TViDuroSessionImpl", "Logon", outlook::mapi::MAPI_E_USER_CANCEL);
       },
       0, QString()},
      {"MAPI error", [] { outlook::RaiseSimpleMapiError(outlook::mapi::MAPI_E_LOGIN_FAILURE); }, 1,
       QStringLiteral("Failed to logon.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int shown = 0;
    QString text;
    // Closes a box should one appear, so that a wrong one cannot block the test.
    WhenModalAppears([&](QWidget* modal) {
      ++shown;
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        text = box->text();
        box->accept();
      }
    });
    // RunGuarded runs the command and decides from what it throws whether a box is shown.
    RunGuarded(nullptr, c.command);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(text, c.text);
    // Drops the poller armed for this row, which never fires in the silent rows, before the next
    // row arms its own.
    CancelPendingModalPollers();
  }
  try {
    // An EMAPI_USER_CANCEL caught directly also yields an empty CurrentExceptionMessage.
    throw outlook::EMAPI_USER_CANCEL("cancelled", outlook::mapi::MAPI_E_USER_CANCEL);
  } catch (...) {
    EXPECT_TRUE(CurrentExceptionMessage().isEmpty());
  }
}

TEST(PassphraseForm, LayoutTabOrderAndAnswers) {
  TGetPassphraseForm form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Passphrase"));
  EXPECT_EQ(form.findChild<QGroupBox*>(QStringLiteral("PassphraseGroupBox"))->title(),
            QStringLiteral("Passphrase"));
  EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("AddressLabel"))->text(),
            QStringLiteral("E-mail address:"));
  EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblPassphrase"))->text(),
            QStringLiteral("Passphrase:"));
  // Sizes and positions are checked in pixels, so any change to the form's layout shows up here.
  EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("btnOK"))->size(), QSize(75, 25));
  EXPECT_EQ(form.size(), QSize(351, 117));
  EXPECT_EQ(form.Passphrase()->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(form.Recipients()->isEditable());
  EXPECT_EQ(form.Passphrase()->nextInFocusChain(), form.Recipients());
  EXPECT_EQ(form.Recipients()->geometry().topLeft(), QPoint(96, 21));

  form.AddRecipient("first@example.com");
  form.AddRecipient("second@example.com");
  // Leaves a passphrase and the second address selected; exec is expected to reset both before the
  // dialog shows.
  form.Passphrase()->setText(QStringLiteral("left over"));
  form.Recipients()->setCurrentIndex(1);

  struct Case {
    Qt::Key key;
    int result;
  };
  for (const Case& c :
       {Case{Qt::Key_Return, QDialog::Accepted}, Case{Qt::Key_Escape, QDialog::Rejected}}) {
    bool checked = false;
    // Runs once the dialog is modal: it checks the reset state and the focus, types a new
    // passphrase, then presses the key under test.
    WhenModalAppears([&](QWidget*) {
      EXPECT_EQ(form.Recipients()->currentIndex(), 0);
      EXPECT_TRUE(form.Passphrase()->text().isEmpty());
      EXPECT_EQ(form.focusWidget(), form.Passphrase());
      // A character outside the basic plane: two 3-byte sequences, one per UTF-16 unit.
      form.Passphrase()->setText(QStringLiteral("\u00e4\U0001F511"));
      checked = true;
      QTest::keyClick(form.Passphrase(), c.key);
    });
    // Return accepts and Escape rejects; the text typed in the last round is what PassphraseBytes
    // reports afterwards.
    EXPECT_EQ(form.exec(), c.result);
    EXPECT_TRUE(checked);
  }
  // The first address is the one selected, because each exec resets the choice to index 0.
  EXPECT_EQ(form.SelectedAddress(), "first@example.com");
  EXPECT_EQ(form.PassphraseBytes(), "\xC3\xA4\xED\xA0\xBD\xED\xB4\x91");
}

TEST(TextMessageForm, WrapsAfterEightyUnitsAndCentresTheButton) {
  struct Case {
    int length;
    bool wraps;
  };
  // Eighty characters still fit on one line, while eighty-one turn word wrapping on and widen the
  // label to at least 400 pixels.
  for (const Case& c : {Case{80, false}, Case{81, true}, Case{5, false}}) {
    TGetTextMessageForm box;
    box.SetText(QString(c.length, QLatin1Char('x')));
    EXPECT_EQ(box.MessageLabel()->wordWrap(), c.wraps) << c.length;
    if (c.wraps) {
      EXPECT_GE(box.MessageLabel()->width(), 400);
    }
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Quorlex Inkvault Light Reader"));
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(box.OkButton()->size(), QSize(75, 25));
    // The button sits 20 pixels below the label, and its left edge comes from CenteredButtonLeft.
    EXPECT_EQ(box.OkButton()->y(), box.MessageLabel()->height() + 20);
    EXPECT_EQ(box.OkButton()->x(), CenteredButtonLeft(box.width(), 75));
  }
  // Halves go to the even neighbour.
  EXPECT_EQ(CenteredButtonLeft(100, 75), 12);
  EXPECT_EQ(CenteredButtonLeft(102, 75), 14);
  EXPECT_EQ(CenteredButtonLeft(95, 75), 10);
}

TEST(TextMessageForm, PlacedOverTheMainWindowUnlessItIsAtTheTop) {
  const QSize screen(1920, 1080);
  const QSize box(301, 101);
  const QRect main(100, 50, 601, 401);
  const QRect atTop(100, 0, 601, 401);
  // Over the main window the box is centred on it with integer halves: 100 + 601/2 - 301/2 = 250
  // and 50 + 401/2 - 101/2 = 200.
  EXPECT_EQ(TextMessagePosition(&main, box, screen), QPoint(100 + 300 - 150, 50 + 200 - 50));
  // A main window at y 0, or no main window at all, centres the box on the screen instead.
  EXPECT_EQ(TextMessagePosition(&atTop, box, screen), QPoint(960 - 150, 540 - 50));
  EXPECT_EQ(TextMessagePosition(nullptr, box, screen), QPoint(960 - 150, 540 - 50));
}

TEST(TextMessageForm, EscapeClosesWithOk) {
  int result = -1;
  // Escape on this box still returns Accepted, the same as pressing OK.
  WhenModalAppears([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  TGetTextMessageForm box;
  box.SetText(QStringLiteral("Hello"));
  result = box.exec();
  EXPECT_EQ(result, QDialog::Accepted);
}

TEST(TextViewerForm, ShowsLinesReadOnlyWithAnEmptyTitle) {
  TTextViewerForm viewer;
  EXPECT_TRUE(viewer.windowTitle().isEmpty());
  EXPECT_TRUE(viewer.Lines().isEmpty());
  // Lines are returned exactly as set, including the indented continuation and the empty last
  // line.
  viewer.SetLines({QStringLiteral("Subject: a"), QStringLiteral(" folded"), QString()});
  EXPECT_EQ(viewer.Lines(),
            (QStringList{QStringLiteral("Subject: a"), QStringLiteral(" folded"), QString()}));
  EXPECT_EQ(PlainCaption(viewer.CloseAction()->text()), QStringLiteral("Close"));
}

TEST(PreferredFont, FallsBackToArial) {
  QWidget window;
  QFont font = window.font();
  font.setPixelSize(11);
  font.setBold(true);
  window.setFont(font);
  // The "@Arial Unicode MS" family is expected to fall back to Arial, while the pixel size and
  // bold weight of the previous font carry over.
  ApplyPreferredFont(&window, QStringLiteral("@Arial Unicode MS"));
  EXPECT_EQ(window.font().family(), QStringLiteral("Arial"));
  EXPECT_EQ(window.font().pixelSize(), 11);
  EXPECT_TRUE(window.font().bold());

  const QString installed = QFontDatabase::families().value(0);
  ASSERT_FALSE(installed.isEmpty());
  // An installed family given in upper case is applied under the name as given, so the lookup
  // ignores case.
  ApplyPreferredFont(&window, installed.toUpper());
  EXPECT_EQ(window.font().family(), installed.toUpper());
}

TEST(ExtensionIcon, AlwaysGivesAnIcon) {
  // Even an empty or unknown extension must yield a non-null icon.
  for (const char* ext : {".pdf", ".txt", "", ".no-such-type-anywhere"}) {
    EXPECT_FALSE(ExtensionIcon(QString::fromLatin1(ext)).isNull()) << ext;
  }
}

TEST(OpenWithDialog, ListsTheApplicationsAndTakesAFreeCommandLine) {
  OpenWithDialog dialog(
      QStringLiteral("/work dir/report.pdf"),
      {{"viewer.desktop", "Document Viewer", ""}, {"editor.desktop", "Editor", ""}});
  ASSERT_EQ(dialog.Applications()->count(), 2);
  EXPECT_EQ(dialog.Applications()->item(1)->text(), QStringLiteral("Editor"));
  // The first application starts out selected, and with no command line typed there are no
  // arguments yet.
  EXPECT_EQ(dialog.Applications()->currentRow(), 0);
  EXPECT_TRUE(dialog.CommandArguments().isEmpty());

  // Typing a command line drops the choice from the list; the file's path comes last.
  QTest::keyClicks(dialog.CommandLine(), QStringLiteral("my-viewer --page \"1 2\""));
  EXPECT_TRUE(dialog.Applications()->selectedItems().isEmpty());
  // Quoted text stays one argument with its quotes removed, and the file path is appended as a
  // single argument even though it contains a space.
  EXPECT_EQ(dialog.CommandArguments(),
            (QStringList{QStringLiteral("my-viewer"), QStringLiteral("--page"),
                         QStringLiteral("1 2"), QStringLiteral("/work dir/report.pdf")}));
  // Picking a list entry clears the typed command line, so the two kinds of choice exclude each
  // other.
  dialog.Applications()->setCurrentRow(1);
  EXPECT_TRUE(dialog.CommandLine()->text().isEmpty());
}

// A choice that cannot start says why; no choice at all is no failure.
TEST(OpenWithDialog, LaunchFailuresGiveTheReason) {
  OpenWithDialog dialog(QStringLiteral("/tmp/report.pdf"),
                        {{"no-such-viewer-anywhere.desktop", "Viewer", ""}});
  QString error;
  dialog.Applications()->setCurrentRow(0);
  // A desktop id that is not installed fails, and the message names that id.
  EXPECT_FALSE(dialog.Launch(&error));
  EXPECT_TRUE(error.contains(QStringLiteral("no-such-viewer-anywhere.desktop")))
      << error.toStdString();

  error.clear();
  dialog.Applications()->clearSelection();
  dialog.CommandLine()->setText(QStringLiteral("/no/such/program --page 1"));
  EXPECT_FALSE(dialog.Launch(&error));
  // A missing program fails with a message that starts with its path and a colon.
  EXPECT_TRUE(error.startsWith(QStringLiteral("/no/such/program: "))) << error.toStdString();

  error.clear();
  dialog.CommandLine()->clear();
  // With neither a selection nor a command line, Launch returns false and leaves the error empty.
  EXPECT_FALSE(dialog.Launch(&error));
  EXPECT_TRUE(error.isEmpty());
}

TEST(NoticeBar, OneLinePerKeyAndHiddenWhenEmpty) {
  QWidget parent;
  // The parent owns the bar, which stays hidden while it holds no notice even though the parent is
  // shown.
  auto* bar = new NoticeBar(&parent);
  parent.show();
  EXPECT_FALSE(bar->isVisible());

  bar->SetNotice(QStringLiteral("incomplete"), QStringLiteral("Cut short."));
  // Notices are listed in the order their keys were first set.
  bar->SetNotice(QStringLiteral("remote"), QStringLiteral("2 blocked."));
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->Notices(),
            QStringList({QStringLiteral("Cut short."), QStringLiteral("2 blocked.")}));

  // A key set again keeps its place and takes the new text; an empty text removes only it.
  bar->SetNotice(QStringLiteral("incomplete"), QStringLiteral("<b>Still</b> cut."));
  EXPECT_EQ(bar->Notices().front(), QStringLiteral("<b>Still</b> cut."));
  // Labels use plain text, so markup in a notice is shown literally.
  EXPECT_EQ(bar->findChildren<QLabel*>().front()->textFormat(), Qt::PlainText);
  bar->SetNotice(QStringLiteral("remote"), QString());
  EXPECT_EQ(bar->Notices(), QStringList({QStringLiteral("<b>Still</b> cut.")}));
  // Clearing an unknown key changes nothing, and the remaining notice keeps the bar visible.
  bar->SetNotice(QStringLiteral("unknown"), QString());
  EXPECT_TRUE(bar->isVisible());

  bar->Clear();
  EXPECT_TRUE(bar->Notices().isEmpty());
  EXPECT_FALSE(bar->isVisible());
  // Clear removes the labels as well as the entries and hides the bar.
  EXPECT_TRUE(bar->findChildren<QLabel*>().isEmpty());
}

}  // namespace
}  // namespace qlx::reader::ui::testing
