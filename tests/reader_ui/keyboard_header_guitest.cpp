// The reader used from the keyboard (standard keys, mnemonics, the attachment list's keys, tab
// order), the header's recipient rows and the window title, and the Help menu.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>

#include "reader/ui/application_title.h"
#include "reader/ui/attachment_list_view.h"
#include "reader/ui/header_panel.h"
#include "reader/ui/help_dialogs.h"
#include "reader/ui/mnemonics.h"
#include "reader/ui/reader_settings.h"
#include "reader/ui/recipient_label.h"
#include "reader/ui/view/message_browser.h"
#include "reader_fixture.h"

namespace qlx::reader::ui::testing {
namespace {

const QString kCaption = QStringLiteral("Quorlex - Inkvault Light Reader 1.0.3");

// The window's Open dialog, counted.
class KeyWindow : public RecordingWindow {
 public:
  using RecordingWindow::RecordingWindow;
  // Counts calls to the overridden Open dialog, so a key press can be shown to have reached the
  // open command.
  int openAsked = 0;

 protected:
  // Returns an empty name, so no file is chosen; only the count matters here.
  QString AskOpenFileName() override {
    ++openAsked;
    return {};
  }
};

class KeyboardTest : public ReaderFixture {
 protected:
  // The passphrase answer is set up before OpenMessageFile, because the dialog appears during that
  // call and the test expects the message to be open once the call returns.
  std::unique_ptr<KeyWindow> OpenMany() {
    const std::string sealed = Seal("many_recipients.eml", {{"reader@example.com", "pw"}},
                                    QStringLiteral("figures.qlxivl"));
    auto window = std::make_unique<KeyWindow>(QStringList{}, m_workDir);
    window->show();
    AnswerPassphrase(QStringLiteral("reader@example.com"), QStringLiteral("pw"));
    window->OpenMessageFile(sealed);
    EXPECT_TRUE(window->MessageOpen());
    return window;
  }
};

// The mnemonic letter of a text, or 0.
QChar Mnemonic(const QString& text) {
  // Stops one character short of the end, so a trailing '&' marks nothing. A doubled "&&" is a
  // literal ampersand and is skipped whole. For example, "&Save && close" yields 's', and "Save &&
  // close" yields no letter.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == u'&') {
      if (text[i + 1] != u'&') {
        return text[i + 1].toLower();
      }
      ++i;
    }
  }
  return QChar();
}

// Every item has a mnemonic, none twice among its siblings; submenus too.
void ExpectMnemonics(const QList<QAction*>& actions, const QString& where) {
  // Each call has its own set, so letters must be unique among siblings only. A submenu is checked
  // against its own items.
  QSet<QChar> seen;
  for (const QAction* action : actions) {
    if (action->isSeparator()) {
      continue;
    }
    const QChar letter = Mnemonic(action->text());
    EXPECT_FALSE(letter.isNull()) << where.toStdString() << ": " << action->text().toStdString();
    EXPECT_FALSE(seen.contains(letter))
        << where.toStdString() << ": " << action->text().toStdString();
    seen.insert(letter);
    if (const QMenu* menu = action->menu()) {
      // The submenu is checked with its parent's text as the location, so a failure names the menu
      // it came from.
      ExpectMnemonics(menu->actions(), action->text());
    }
  }
}

TEST(Mnemonics, AssignedUniqueAmongSiblingsAndRemovable) {
  QMenu menu;
  menu.addAction(QStringLiteral("Open..."));
  menu.addAction(QStringLiteral("Open with..."));
  menu.addAction(QStringLiteral("Save & close"));
  menu.addAction(QStringLiteral("&Keep"));
  // The expected texts show that word starts win over other letters. "Open with..." gets 'w'
  // rather than 'p'. "Save & close" has its '&' doubled when 'S' is marked. "&Keep" keeps its
  // given letter.
  menu.addAction(QStringLiteral("Ok"));  // o, k taken: any free letter
  AssignMnemonics(&menu);
  const QList<QAction*> actions = menu.actions();
  EXPECT_EQ(actions[0]->text(), QStringLiteral("&Open..."));
  EXPECT_EQ(actions[1]->text(), QStringLiteral("Open &with..."));
  EXPECT_EQ(actions[2]->text(), QStringLiteral("&Save && close"));
  EXPECT_EQ(actions[3]->text(), QStringLiteral("&Keep"));
  EXPECT_EQ(actions[4]->text(), QStringLiteral("Ok"));  // nothing free is left
  // PlainCaption removes the marker and turns "&&" back into "&".
  EXPECT_EQ(PlainCaption(actions[2]->text()), QStringLiteral("Save & close"));
  EXPECT_EQ(PlainCaption(QStringLiteral("Open &with...")), QStringLiteral("Open with..."));
}

TEST_F(KeyboardTest, MenusCarryMnemonicsAndCommandsTheirStandardKeys) {
  auto window = std::make_unique<KeyWindow>(QStringList{}, m_workDir);
  window->show();
  ExpectMnemonics(window->menuBar()->actions(), QStringLiteral("menu bar"));
  ExpectMnemonics(window->AttachmentViewPopupMenu()->actions(), QStringLiteral("attachments"));

  struct Case {
    const char* action;
    QKeySequence key;
  };
  const Case cases[] = {
      {"actOpenMessage", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"actCloseMessage", QKeySequence(Qt::CTRL | Qt::Key_W)},
      {"actExit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {"actSaveAttachment", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"actHelpContents", QKeySequence(Qt::Key_F1)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(window->Action(c.action)->shortcuts().contains(c.key)) << c.action;
  }

  // The key reaches the command.
  window->activateWindow();
  // An action's shortcut works by default only in its own active window. So the test waits for
  // activation before pressing the key.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(window->openAsked, 1);
}

TEST_F(KeyboardTest, EnterOpensAndTheMenuKeyShowsTheMenuOfTheCurrentAttachment) {
  auto window = OpenMany();
  auto* list = qobject_cast<AttachmentListView*>(window->AttachmentView());
  ASSERT_NE(list, nullptr);
  list->setFocus();

  // Nothing selected: Enter does nothing.
  QTest::keyClick(list, Qt::Key_Return);
  // Without a current row, Enter records nothing as launched.
  EXPECT_TRUE(window->launched.isEmpty());

  list->setCurrentRow(2);
  // Row 2 of this message is notes.bin, and Enter opens it.
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_EQ(window->launched.size(), 1);
  EXPECT_TRUE(window->launched.front().endsWith(QStringLiteral("notes.bin")));

  QMenu* menu = window->AttachmentViewPopupMenu();
  QTest::keyClick(list, Qt::Key_Menu);
  // The menu appears through the event loop, hence the polling wait.
  ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
  EXPECT_TRUE(window->Action("actOpenAttachment")->isEnabled());
  // At the item, not somewhere else on the screen.
  const QRect item = list->visualItemRect(list->item(2));
  // visualItemRect is in viewport coordinates, so it is mapped through the viewport to global
  // ones. The menu's corner must lie within that rectangle, widened by two pixels on each side.
  EXPECT_TRUE(QRect(list->viewport()->mapToGlobal(item.topLeft()), item.size())
                  .adjusted(-2, -2, 2, 2)
                  .contains(menu->pos()));
  menu->hide();

  // Shift+F10 too, and with no selection the first item is taken.
  list->clearSelection();
  // The current item is cleared as well as the selection, so the fallback to the first item is
  // what gets tested.
  list->setCurrentItem(nullptr);
  QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
  // value(0) gives null instead of failing when nothing is selected.
  EXPECT_EQ(list->selectedItems().value(0), list->item(0));
  menu->hide();
}

TEST_F(KeyboardTest, TabGoesFromTheHeaderToTheMessageToTheAttachments) {
  auto window = OpenMany();
  ASSERT_TRUE(WaitForBody(*window));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->Header()->ToRow()->setFocus();
  QList<QWidget*> visited{QApplication::focusWidget()};
  // Four Tab presses starting from the To row give five visited entries, indexes 0 to 4.
  for (int i = 0; i < 4; ++i) {
    QWidget* from = QApplication::focusWidget();
    QTest::keyClick(from, Qt::Key_Tab);
    // The view hands the focus on once its page has seen the key.
    WaitUntil([from] { return QApplication::focusWidget() != from; }, 3000);
    visited.append(QApplication::focusWidget());
  }
  const auto first = [&](QWidget* target) {
    for (qsizetype i = 0; i < visited.size(); ++i) {
      // A widget counts when focus sits inside it, such as a child of the web view.
      if (visited[i] == target || target->isAncestorOf(visited[i])) {
        return i;
      }
    }
    return qsizetype{-1};
  };
  EXPECT_EQ(first(window->Header()->ToRow()), 0);
  EXPECT_EQ(first(window->Header()->CcRow()), 1);
  EXPECT_EQ(first(window->WebBrowser()), 2);
  QStringList names;
  for (QWidget* w : visited) {
    // The class names of the visited widgets are printed only if the attachment list is not
    // reached fourth.
    names.append(w ? QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("null"));
  }
  EXPECT_EQ(first(window->AttachmentView()), 3) << names.join(u' ').toStdString();
}

TEST_F(KeyboardTest, LongRecipientRowsAreCutAndListOnePerLine) {
  auto window = OpenMany();
  RecipientLabel* to = window->Header()->ToRow();
  // The label keeps the header's format; the row shows its start with a mark.
  EXPECT_TRUE(to->text().startsWith(QStringLiteral("Lee, Morgan <m@x.example>, Person 2")));
  ASSERT_TRUE(to->IsElided());
  // The shown text ends with the ellipsis character U+2026, while text() keeps the whole list.
  EXPECT_TRUE(to->ShownText().endsWith(QChar(0x2026))) << to->ShownText().toStdString();

  QStringList expected{QStringLiteral("Lee, Morgan <m@x.example>")};
  // The expected list is the first name, Persons 2 to 14 and the last address: 15 entries in the
  // header's order.
  for (int i = 2; i < 15; ++i) {
    expected.append(QStringLiteral("Person %1 <p%1@example.com>").arg(i));
  }
  expected.append(QStringLiteral("last@example.com"));
  EXPECT_EQ(to->Recipients(), expected);
  QTextDocument tip;
  // The tooltip is HTML. Converting it back to plain text checks that it holds one recipient per
  // line.
  tip.setHtml(to->toolTip());
  EXPECT_EQ(tip.toPlainText().split(u'\n'), expected);

  // A click opens the whole list, one recipient a line.
  QTest::mouseClick(to, Qt::LeftButton);
  // Clicking the label opens a child editor named RecipientList that holds the whole list.
  auto* list = to->findChild<QPlainTextEdit*>(QStringLiteral("RecipientList"));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(list->toPlainText().split(u'\n'), expected);
  list->hide();

  RecipientLabel* cc = window->Header()->CcRow();
  EXPECT_EQ(cc->Recipients(), (QStringList{QStringLiteral("Doe, Jane <jane@example.org>"),
                                           QStringLiteral("kim@example.org")}));
  // A Cc row short enough to fit is not cut, so its shown text equals its full text.
  EXPECT_FALSE(cc->IsElided());
  EXPECT_EQ(cc->ShownText(), cc->text());
  // Enter on the focused row opens its list too.
  cc->setFocus();
  QTest::keyClick(cc, Qt::Key_Return);
  auto* ccList = cc->findChild<QPlainTextEdit*>(QStringLiteral("RecipientList"));
  ASSERT_NE(ccList, nullptr);
  EXPECT_TRUE(ccList->isVisible());
  ccList->hide();
}

TEST(PlainToolTip, ShowsMarkupLiterally) {
  QTextDocument tip;
  // PlainToolTip escapes the markup, so angle brackets, tags and ampersands come back as literal
  // text. Empty input gives an empty tip.
  tip.setHtml(PlainToolTip(QStringLiteral("<b@x.example>\n<i>a & b</i>")));
  EXPECT_EQ(tip.toPlainText(), QStringLiteral("<b@x.example>\n<i>a & b</i>"));
  EXPECT_TRUE(PlainToolTip(QString()).isEmpty());
}

TEST_F(KeyboardTest, TheTitleNamesTheOpenMessage) {
  auto window = OpenMany();
  // The title is the subject, an em dash, then the caption. After Close only the caption remains.
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Quarterly figures \u2014 ") + kCaption);
  window->actCloseMessageExecute();
  EXPECT_EQ(window->windowTitle(), kCaption);
  // Whitespace is trimmed and runs of whitespace, including CR LF, collapse to one space. So "
  // two\r\n lines " becomes "two lines". An empty subject gives the caption alone, with no dash.
  EXPECT_EQ(MessageWindowTitle(QStringLiteral("  two\r\n lines ")),
            QStringLiteral("two lines \u2014 ") + kCaption);
  EXPECT_EQ(MessageWindowTitle(QString()), kCaption);
}

TEST_F(KeyboardTest, HelpListsTheKeysAndAboutSaysWhereFilesLive) {
  auto window = MakeWindow();
  ShortcutsDialog shortcuts(window.get(), QStringLiteral("Keyboard shortcuts"));
  QStringList rows;
  // Column 0 holds a command's plain name and column 1 its key, joined here as "name=key".
  for (int row = 0; row < shortcuts.Table()->rowCount(); ++row) {
    rows.append(shortcuts.Table()->item(row, 0)->text() + u'=' +
                shortcuts.Table()->item(row, 1)->text());
  }
  EXPECT_TRUE(rows.contains(QStringLiteral("Open...=Ctrl+O"))) << rows.join(u'|').toStdString();
  EXPECT_TRUE(rows.contains(QStringLiteral("Help contents=F1"))) << rows.join(u'|').toStdString();

  // The About text is built from the given working directory. It must name that directory, the
  // settings path, the version and the licence.
  const QString about = AboutText(QString::fromStdString(m_workDir));
  EXPECT_TRUE(about.contains(QStringLiteral("1.0.3")));
  EXPECT_TRUE(about.contains(QString::fromStdString(m_workDir)));
  EXPECT_TRUE(about.contains(ReaderSettingsPath()));
  EXPECT_TRUE(about.contains(QStringLiteral("Licence")));

  // Each of the three Help actions must open exactly one modal window.
  for (const char* name : {"actAbout", "actKeyboardShortcuts", "actHelpContents"}) {
    ModalRecord shown;
    RecordNextModal(shown);
    window->Action(name)->trigger();
    EXPECT_EQ(shown.count, 1) << name;
  }
}

}  // namespace
}  // namespace qlx::reader::ui::testing
