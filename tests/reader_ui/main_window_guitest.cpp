// The main window driven for real: start-up, the open flow with its passphrase dialog, Close,
// the rendered header and attachment list, the viewers and the attachment commands.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>

#include "reader/ui/header_panel.h"
#include "reader/ui/mnemonics.h"
#include "reader/ui/text_viewer_form.h"
#include "reader/ui/view/message_browser.h"
#include "reader/ui/view/notice_bar.h"
#include "reader_fixture.h"

namespace qlx::reader::ui::testing {
namespace {

class MainWindowTest : public ReaderFixture {};

// Takes a snapshot of the enabled state of ten actions, keyed by name. Comparing whole maps makes
// a failure print every action that differs.
std::map<std::string, bool> EnabledActions(const TMailViewerForm& window) {
  std::map<std::string, bool> result;
  for (const char* name : {"actOpenMessage", "actForwardMessage", "actSaveInOutlookFolder",
                           "actCloseMessage", "actExit", "actShowHeader", "actShowSource",
                           "actOpenAttachment", "actOpenAttachmentWith", "actSaveAttachment"}) {
    result[name] = window.Action(name)->isEnabled();
  }
  return result;
}

// Turns CRLF into LF and drops one trailing newline before splitting. For example, "a\r\nb\r\n"
// becomes ["a", "b"] with no empty last entry, which is the form the viewers' Lines take.
QStringList FixtureLines(const std::string& fixture) {
  QString text = QString::fromStdString(ReadFixture(fixture));
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  if (text.endsWith(QLatin1Char('\n'))) {
    text.chop(1);
  }
  return text.split(QLatin1Char('\n'));
}

TEST_F(MainWindowTest, StartsOnTheLogoPageWithCaptionStatusAndActions) {
  auto window = MakeWindow();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Quorlex - Inkvault Light Reader 1.0.3"));
  EXPECT_EQ(window->StatusText(), QStringLiteral("No MAPI support."));
  EXPECT_FALSE(window->ReaderPageShown());
  EXPECT_FALSE(window->MessageOpen());
  // The working directory is not created at start-up, only once a message has been decrypted.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_workDir)));
  const std::map<std::string, bool> expected = {{"actOpenMessage", true},
                                                {"actForwardMessage", false},
                                                {"actSaveInOutlookFolder", false},
                                                {"actCloseMessage", false},
                                                {"actExit", true},
                                                {"actShowHeader", false},
                                                {"actShowSource", false},
                                                {"actOpenAttachment", false},
                                                {"actOpenAttachmentWith", false},
                                                {"actSaveAttachment", false}};
  EXPECT_EQ(EnabledActions(*window), expected);

  // Layout names and texts the rest of the program and the translations rely on.
  for (const char* name : {"LogoTabSheet", "MailReaderTabSheet", "TopPanel", "HeaderPanel",
                           "BrowserPanel", "WebBrowser", "Splitter1", "AttachmentView", "StatusBar",
                           "MainMenu", "AttachmentViewPopupMenu"}) {
    EXPECT_NE(window->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
  }
  EXPECT_EQ(PlainCaption(window->Action("actOpenMessage")->text()), QStringLiteral("Open..."));
  EXPECT_EQ(window->Action("actOpenMessage")->toolTip(), QStringLiteral("Open encrypted message"));
  EXPECT_EQ(window->Action("actSaveInOutlookFolder")->toolTip(),
            QStringLiteral("Save message in outlook folder"));
  // The attachment popup menu names Open as its default action.
  EXPECT_EQ(window->AttachmentViewPopupMenu()->defaultAction(),
            window->Action("actOpenAttachment"));
  // The view makes its own menu, over links only.
  EXPECT_EQ(window->WebBrowser()->contextMenuPolicy(), Qt::DefaultContextMenu);
}

TEST_F(MainWindowTest, OneArgumentIsOpenedOnceAfterTheWindowAppears) {
  const std::string sealed = SealWelcome();
  AnswerPassphrase(QStringLiteral("reader@example.com"), QStringLiteral("inkvault"));
  auto window = MakeWindow({QString::fromStdString(sealed)});
  // `m_dialogs` counts passphrase dialogs. It is still 0 right after MakeWindow, because opening
  // the argument waits until the window is shown.
  EXPECT_EQ(m_dialogs, 0);  // not before the window has appeared
  ASSERT_TRUE(WaitForBody(*window));
  EXPECT_EQ(m_dialogs, 1);
  EXPECT_TRUE(window->MessageOpen());
  EXPECT_TRUE(window->ReaderPageShown());

  // Activating the window again opens nothing more.
  window->activateWindow();
  // A WindowActivate event is sent directly, then the test waits half a second for a modal that
  // must not come. This shows the argument is not opened again on later activations.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(window.get(), &activate);
  WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }, 500);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A file named on the command line that cannot be opened is reported with its path and the
// reason; of several files the first is opened.
TEST_F(MainWindowTest, CommandLineFilesThatCannotBeOpenedAreReported) {
  const std::string missing = Path(QStringLiteral("missing.qlxivl"));
  const std::string directory = Path(QStringLiteral("folder.qlxivl"));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(directory)));
  const struct {
    std::string path;
    QString message;
  } cases[] = {
      {missing, QStringLiteral("Cannot open file \"%1\". No such file or directory.")},
      {directory, QStringLiteral("Cannot open file \"%1\". Is a directory.")},
  };
  // The same path is passed twice, and exactly one error report is awaited. The second argument is
  // never tried.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ModalRecord error;
    RecordNextModal(error);
    auto window = MakeWindow({QString::fromStdString(c.path), QString::fromStdString(c.path)});
    ASSERT_TRUE(WaitUntil([&] { return error.count == 1; }));
    // The report names the path and then the system's reason, for example "No such file or
    // directory."
    EXPECT_EQ(error.text, c.message.arg(QString::fromStdString(c.path)));
    EXPECT_EQ(error.icon, QMessageBox::Critical);
    EXPECT_FALSE(window->MessageOpen());
  }

  const std::string sealed = SealWelcome();
  AnswerPassphrase(QStringLiteral("reader@example.com"), QStringLiteral("inkvault"));
  // Here the first argument is valid and the second is missing. Only the passphrase dialog appears
  // and no error follows, because the missing file is never tried.
  auto window = MakeWindow({QString::fromStdString(sealed), QString::fromStdString(missing)});
  ASSERT_TRUE(WaitForBody(*window));
  EXPECT_EQ(m_dialogs, 1);
  EXPECT_TRUE(window->MessageOpen());
}

TEST_F(MainWindowTest, OpenShowsTheDialogThenTheMessage) {
  const std::string sealed = SealWelcome();
  auto window = MakeWindow();
  OpenViaAction(*window, sealed, QStringLiteral("reader@example.com"), QStringLiteral("inkvault"));
  // The dialog lists every recipient in the file's order and preselects index 0, even though the
  // answer is for the second one. The passphrase field starts empty and has focus.
  EXPECT_EQ(m_shownAddresses,
            (QStringList{QStringLiteral("first@example.com"), QStringLiteral("reader@example.com"),
                         QStringLiteral("third@example.com")}));
  EXPECT_EQ(m_shownIndex, 0);
  EXPECT_TRUE(m_passphraseWasEmpty);
  EXPECT_TRUE(m_passphraseHadFocus);

  ASSERT_TRUE(window->MessageOpen());
  EXPECT_TRUE(window->ReaderPageShown());
  // No decrypted .eml is written beside the sealed file. The HTML body is written as mail.htm in
  // the working directory.
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("offer.eml"))));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(m_workDir) + QStringLiteral("/mail.htm")));

  // The sample has a Cc line and three attachments.
  EXPECT_EQ(window->TopPanel()->height(), 97);
  EXPECT_TRUE(window->Header()->CcValue()->isVisible());
  EXPECT_EQ(window->Header()->CcValue()->text(),
            QStringLiteral("archive@example.net, Ren\u00e9e Dubois <renee@example.fr>"));
  EXPECT_EQ(window->Header()->FromValue()->text(),
            QStringLiteral("Inkvault Team \u2013 Quorlex <team@inkvault.example>"));
  QListWidget* list = window->AttachmentView();
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("seal.png"));
  EXPECT_EQ(list->item(2)->text(), QStringLiteral("Fr\u00e5gor-och-svar.txt"));
  EXPECT_FALSE(list->item(0)->icon().isNull());
  EXPECT_EQ(list->viewport()->height(), 46);
  ASSERT_TRUE(WaitForBody(*window));
  // Navigation is checked only after the body has loaded, since the lock is taken once the page is
  // in the view.
  EXPECT_TRUE(window->NavigationLocked());
}

TEST_F(MainWindowTest, NoCcAndOneAttachment) {
  const std::string sealed =
      Seal("one_attachment.eml", {{"reader@example.com", "pw"}}, QStringLiteral("note"));
  auto window = MakeWindow();
  OpenViaAction(*window, sealed, QStringLiteral("reader@example.com"), QStringLiteral("pw"));
  ASSERT_TRUE(window->MessageOpen());
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("note.eml"))));
  EXPECT_EQ(window->TopPanel()->height(), 79);
  EXPECT_FALSE(window->Header()->CcValue()->isVisible());
  EXPECT_FALSE(window->Header()->CcCaption()->isVisible());
  EXPECT_EQ(window->Header()->SubjectValue()->text(), QStringLiteral("Plain note"));
  ASSERT_EQ(window->AttachmentView()->count(), 1);
  EXPECT_EQ(window->AttachmentView()->viewport()->height(), 23);
  // A plain-text body is written as mail.txt, not mail.htm.
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(m_workDir) + QStringLiteral("/mail.txt")));
}

TEST_F(MainWindowTest, CancelOpensNothing) {
  const std::string sealed = SealWelcome();
  auto window = MakeWindow();
  OpenViaAction(*window, sealed, QStringLiteral("reader@example.com"), QStringLiteral("inkvault"),
                false);
  // The cancelled dialog was shown once, and nothing was opened or written.
  EXPECT_EQ(m_dialogs, 1);
  EXPECT_FALSE(window->MessageOpen());
  EXPECT_FALSE(window->ReaderPageShown());
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("offer.eml"))));
}

TEST_F(MainWindowTest, FailuresReachTheErrorDisplayAndTheWindowStaysUsable) {
  const std::string sealed = SealWelcome();
  // This file holds a plain message with no sealing, so opening it fails before any passphrase is
  // asked.
  const std::string notSealed = Path(QStringLiteral("plain.qlxivl"));
  QFile plain(QString::fromStdString(notSealed));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write("From: nobody\r\n\r\nhello\r\n");
  plain.close();

  struct Case {
    std::string path;
    QString passphrase;
    bool dialog;
    QString message;
  };
  // Cut off inside its last block: found only after the passphrase (of the first recipient,
  // who is preselected) is known to be right.
  const std::string cut = Path(QStringLiteral("cut.qlxivl"));
  {
    QFile whole(QString::fromStdString(sealed));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile part(QString::fromStdString(cut));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write(whole.readAll().chopped(10));
  }
  const Case cases[] = {
      {sealed, QStringLiteral("wrong"), true, QStringLiteral("Invalid passphrase.")},
      {notSealed, QString(), false, QStringLiteral("Invalid file format.")},
      {cut, QStringLiteral("wrong"), true, QStringLiteral("Invalid passphrase.")},
      {cut, QStringLiteral("one"), true, QStringLiteral("Invalid file format.")},
  };
  auto window = MakeWindow();
  for (const Case& c : cases) {
    ModalRecord error;
    // `openAnswer` is the path the overridden Open dialog returns, so each case goes through the
    // same command as the menu.
    window->openAnswer = QString::fromStdString(c.path);
    if (c.dialog) {
      // The recorder for the error box is armed inside the callback, after OK is clicked. That way
      // it catches the error box and not the passphrase dialog itself. Without a dialog it is
      // armed before the command runs.
      WhenModalAppears([&](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("edtPassphrase"))->setText(c.passphrase);
        dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        RecordNextModal(error);
      });
    } else {
      RecordNextModal(error);
    }
    // The command returns only after its modal windows have closed, so the counts can be checked
    // immediately.
    window->actOpenMessageExecute();
    EXPECT_EQ(error.count, 1) << c.message.toStdString();
    EXPECT_EQ(error.text, c.message);
    EXPECT_EQ(error.title, QStringLiteral("Quorlex Inkvault Light Reader"));
    EXPECT_EQ(error.icon, QMessageBox::Critical);
    EXPECT_FALSE(window->MessageOpen());
    // After each failure, Open stays enabled and no message is open.
    EXPECT_TRUE(window->Action("actOpenMessage")->isEnabled());
  }
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("offer.eml"))));
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("plain.eml"))));
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("cut.eml"))));
}

TEST_F(MainWindowTest, AFailedOpenKeepsThePreviousMessageWhole) {
  const std::string sealed = SealWelcome();
  auto window = MakeWindow();
  OpenViaAction(*window, sealed, QStringLiteral("reader@example.com"), QStringLiteral("inkvault"));
  ASSERT_TRUE(window->MessageOpen());
  // A second open with a wrong passphrase fails. The first message's list and files must still
  // work: row 1 still opens getting-started.txt.
  OpenViaAction(*window, sealed, QStringLiteral("reader@example.com"), QStringLiteral("x"), false);
  EXPECT_TRUE(window->MessageOpen());
  EXPECT_EQ(window->AttachmentView()->count(), 3);
  window->AttachmentView()->setCurrentRow(1);
  window->actOpenAttachmentExecute();
  ASSERT_EQ(window->launched.size(), 1);
  EXPECT_TRUE(window->launched.front().endsWith(QStringLiteral("/getting-started.txt")));
}

TEST_F(MainWindowTest, CloseShowsTheLogoAndKeepsTheMessage) {
  const std::string sealed = SealWelcome();
  auto window = MakeWindow();
  OpenViaAction(*window, sealed, QStringLiteral("reader@example.com"), QStringLiteral("inkvault"));
  ASSERT_TRUE(window->MessageOpen());
  const QDir work(QString::fromStdString(m_workDir));
  EXPECT_FALSE(work.isEmpty());
  window->AttachmentView()->setCurrentRow(0);
  window->actCloseMessageExecute();
  // Nothing decrypted stays on disk after Close; the directory itself stays for the window.
  EXPECT_TRUE(work.exists());
  // The filter takes in hidden and system entries, so no decrypted file can hide from the check.
  EXPECT_TRUE(work.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
  EXPECT_FALSE(window->ReaderPageShown());
  // After Close, the message still counts as open and Close stays enabled. Only the header and
  // source viewers are disabled.
  EXPECT_TRUE(window->MessageOpen());
  EXPECT_TRUE(window->Action("actCloseMessage")->isEnabled());
  EXPECT_FALSE(window->Action("actShowHeader")->isEnabled());
  EXPECT_FALSE(window->Action("actShowSource")->isEnabled());
  EXPECT_FALSE(window->Action("actForwardMessage")->isEnabled());  // no MAPI support
  // The attachment commands follow the selection, also while the list is not shown.
  EXPECT_TRUE(window->Action("actOpenAttachment")->isEnabled());
  window->AttachmentView()->clearSelection();
  EXPECT_FALSE(window->Action("actSaveAttachment")->isEnabled());
}

TEST_F(MainWindowTest, HeaderAndSourceViewers) {
  const std::string sealed = SealWelcome();
  auto window = MakeWindow();
  OpenViaAction(*window, sealed, QStringLiteral("reader@example.com"), QStringLiteral("inkvault"));
  ASSERT_TRUE(window->ReaderPageShown());
  const QStringList source = FixtureLines("welcome.eml");
  // The header is every line before the first empty line of the raw message.
  const QStringList header = source.mid(0, source.indexOf(QString()));

  struct Case {
    void (TMailViewerForm::*command)();
    QStringList expected;
    QString title;  // each viewer says what it shows
  };
  for (const Case& c :
       {Case{&TMailViewerForm::actShowHeaderExecute, header, QStringLiteral("Message header")},
        Case{&TMailViewerForm::actShowSourceExecute, source, QStringLiteral("Message source")}}) {
    QStringList shown;
    QString title = QStringLiteral("unset");
    bool readOnly = false;
    // The callback reads the viewer's lines, title and read-only flag. It then closes the viewer
    // through its own action, so the command that showed it can return.
    WhenModalAppears([&](QWidget* modal) {
      auto* viewer = qobject_cast<TTextViewerForm*>(modal);
      ASSERT_NE(viewer, nullptr);
      shown = viewer->Lines();
      title = viewer->windowTitle();
      readOnly = viewer->MainMemo()->isReadOnly();
      viewer->CloseAction()->trigger();
    });
    (window.get()->*c.command)();
    EXPECT_EQ(shown, c.expected);
    EXPECT_EQ(title, c.title);
    EXPECT_TRUE(readOnly);
  }
  EXPECT_EQ(header.size(), 11);
  EXPECT_EQ(header[7], QStringLiteral(" =?utf-8?b?4pyJ?="));
}

TEST_F(MainWindowTest, AttachmentCommands) {
  const std::string sealed =
      Seal("one_attachment.eml", {{"reader@example.com", "pw"}}, QStringLiteral("note.qlxivl"));
  auto window = MakeWindow();
  OpenViaAction(*window, sealed, QStringLiteral("reader@example.com"), QStringLiteral("pw"));
  ASSERT_EQ(window->AttachmentView()->count(), 1);
  // These are the ten bytes the test expects after the attachment is decoded.
  const QByteArray content("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09", 10);

  // Nothing selected: the commands and the double click do nothing.
  window->AttachmentView()->clearSelection();
  window->actOpenAttachmentExecute();
  window->AttachmentViewDblClick();
  window->actOpenAttachmentWithExecute();
  window->actSaveAttachmentExecute();
  EXPECT_TRUE(window->launched.isEmpty());
  EXPECT_TRUE(window->chooserFor.isEmpty());
  EXPECT_TRUE(window->savePresets.isEmpty());

  window->AttachmentView()->setCurrentRow(0);
  window->actOpenAttachmentExecute();
  ASSERT_EQ(window->launched.size(), 1);
  const QString opened = window->launched.front();
  EXPECT_EQ(opened, QString::fromStdString(m_workDir) + QStringLiteral("/notes.bin"));
  QFile file(opened);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), content);
  file.close();

  // Each open writes the file again.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("changed");
  file.close();
  window->AttachmentViewDblClick();
  ASSERT_EQ(window->launched.size(), 2);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), content);
  file.close();

  window->actOpenAttachmentWithExecute();
  // Open with passes the same path that was written for the plain open.
  EXPECT_EQ(window->chooserFor, QStringList{opened});

  // Save: cancelled writes nothing; confirmed writes the decoded content where chosen.
  const QString target = m_dir.filePath(QStringLiteral("saved.bin"));
  // `saveAnswer` is still empty here, so the save is cancelled. The dialog was offered the
  // attachment's own name.
  window->actSaveAttachmentExecute();
  EXPECT_EQ(window->savePresets, QStringList{QStringLiteral("notes.bin")});
  EXPECT_FALSE(QFileInfo::exists(target));
  window->saveAnswer = target;
  window->actSaveAttachmentExecute();
  QFile saved(target);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), content);
}

TEST_F(MainWindowTest, ExitRemovesTheWorkingDirectory) {
  const std::string sealed = SealWelcome();
  {
    auto window = MakeWindow();
    OpenViaAction(*window, sealed, QStringLiteral("reader@example.com"),
                  QStringLiteral("inkvault"));
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(m_workDir)));
    window->actExitExecute();
    EXPECT_FALSE(window->isVisible());
  }
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_workDir)));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(sealed)));
}

// Windows that make their own working directories never touch each other's files.
TEST_F(MainWindowTest, TwoWindowsKeepTheirOwnFiles) {
  const std::string sealed = SealWelcome();
  // RecordingWindow's default constructor is used, so each window makes its own working directory.
  // The directories must differ.
  auto first = std::make_unique<RecordingWindow>();
  first->show();
  OpenViaAction(*first, sealed, QStringLiteral("reader@example.com"), QStringLiteral("inkvault"));
  ASSERT_TRUE(first->MessageOpen());
  const QDir firstDir(QString::fromStdString(first->WorkDir()));
  const QStringList firstFiles = firstDir.entryList(QDir::Files);
  ASSERT_TRUE(firstFiles.contains(QStringLiteral("mail.htm")));
  QFile body(firstDir.filePath(QStringLiteral("mail.htm")));
  // The first window's body bytes and file list are taken before the second window exists;
  // `unchanged` compares against them after each step of the second window.
  ASSERT_TRUE(body.open(QIODevice::ReadOnly));
  const QByteArray firstBody = body.readAll();
  body.close();
  const auto unchanged = [&] {
    QFile again(firstDir.filePath(QStringLiteral("mail.htm")));
    return again.open(QIODevice::ReadOnly) && again.readAll() == firstBody &&
           firstDir.entryList(QDir::Files) == firstFiles;
  };

  // An empty fixture name with message text as the fourth argument seals that text directly, so
  // the second window decrypts a different body than the first.
  const std::string other =
      Seal("", {{"reader@example.com", "inkvault"}}, QStringLiteral("other.qlxivl"),
           "Subject: other\r\nContent-Type: text/html\r\n\r\n<p>the other message</p>\r\n");
  auto second = std::make_unique<RecordingWindow>();
  second->show();
  EXPECT_NE(second->WorkDir(), first->WorkDir());
  OpenViaAction(*second, other, QStringLiteral("reader@example.com"), QStringLiteral("inkvault"));
  ASSERT_TRUE(second->MessageOpen());
  EXPECT_TRUE(unchanged());
  second->actCloseMessageExecute();
  EXPECT_TRUE(unchanged());
  const QString secondDir = QString::fromStdString(second->WorkDir());
  second->actExitExecute();
  // Destroying the second window removes its own directory, and the check that follows shows the
  // first window's files survive that.
  second.reset();
  EXPECT_FALSE(QFileInfo::exists(secondDir));
  EXPECT_TRUE(unchanged());
  const QString firstPath = firstDir.path();
  first.reset();
  EXPECT_FALSE(QFileInfo::exists(firstPath));
}

// A message whose last part never closes is shown, with a notice above the view.
TEST_F(MainWindowTest, AMessageThatEndsEarlyIsShownWithANotice) {
  // The second part has no closing boundary. `cut` ends after its text, while `whole` appends the
  // closing line `--b--`. Both are sealed for the same recipient.
  const std::string head =
      "Subject: parts\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
      "Content-Type: text/html\r\n\r\n<p>first part</p>\r\n--b\r\n"
      "Content-Type: text/plain; name=a.txt\r\nContent-Disposition: attachment; "
      "filename=a.txt\r\n\r\nsecond";
  const std::string cut =
      Seal("", {{"reader@example.com", "inkvault"}}, QStringLiteral("cut.qlxivl"), head + "\r\n");
  const std::string whole = Seal("", {{"reader@example.com", "inkvault"}},
                                 QStringLiteral("whole.qlxivl"), head + "\r\n--b--\r\n");
  auto window = MakeWindow();
  auto* notices = window->Notices();
  EXPECT_FALSE(notices->isVisible());
  OpenViaAction(*window, cut, QStringLiteral("reader@example.com"), QStringLiteral("inkvault"));
  ASSERT_TRUE(window->MessageOpen());
  // The unfinished part is still listed as an attachment, and the notice bar reports the message
  // as incomplete.
  EXPECT_EQ(window->AttachmentView()->count(), 1);
  EXPECT_EQ(notices->Notices(),
            QStringList{QStringLiteral("The message appears to be incomplete.")});
  EXPECT_TRUE(notices->isVisible());

  // Opening a complete message in the same window clears the earlier notice and hides the bar
  // again.
  OpenViaAction(*window, whole, QStringLiteral("reader@example.com"), QStringLiteral("inkvault"));
  EXPECT_TRUE(notices->Notices().isEmpty());
  EXPECT_FALSE(notices->isVisible());
}

// The desktop's opener is real here; only the chooser is recorded.
class DesktopWindow : public TMailViewerForm {
 public:
  using TMailViewerForm::TMailViewerForm;
  QStringList chooserFor;

 protected:
  void LaunchApplicationChooser(const QString& path) override { chooserFor.append(path); }
};

// An attachment no application takes: the desktop's reason in a message box that offers
// Open with. A stand-in xdg-open on the PATH answers as the real one does.
TEST_F(MainWindowTest, AnAttachmentNoApplicationOpensIsReportedWithOpenWith) {
  // A script named xdg-open goes into its own bin directory, which is put first on PATH so it is
  // found before any other. `writeOpener` rewrites the script and gives the owner execute
  // permission.
  const QString bin = m_dir.filePath(QStringLiteral("bin"));
  ASSERT_TRUE(QDir().mkpath(bin));
  const auto writeOpener = [&](const QByteArray& body) {
    QFile script(bin + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("#!/bin/sh\n" + body);
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  };
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(bin) + ":" + path);

  const std::string sealed = SealWelcome();
  DesktopWindow window({}, m_workDir);
  window.show();
  AnswerPassphrase(QStringLiteral("reader@example.com"), QStringLiteral("inkvault"));
  window.OpenMessageFile(sealed);
  ASSERT_TRUE(window.MessageOpen());
  window.AttachmentView()->setCurrentRow(0);
  const QString name = window.AttachmentView()->item(0)->text();

  // This opener prints a reason on stderr and exits with 3. The box must quote the attachment
  // name, the exit status as "(xdg-open: 3)" and the stderr text. Its Open with button is found
  // with the mnemonic stripped.
  writeOpener("echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
  QString shown;
  WhenModalAppears([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    shown = box->text();
    for (QAbstractButton* button : box->buttons()) {
      if (PlainCaption(button->text()) == QStringLiteral("Open with...")) {
        button->click();
      }
    }
  });
  window.actOpenAttachmentExecute();
  // The chooser is reached only after the box is answered, so the test polls until it has been
  // asked.
  EXPECT_TRUE(WaitUntil([&] { return !window.chooserFor.isEmpty(); }));
  EXPECT_TRUE(shown.contains(QStringLiteral("No application could open \"%1\"").arg(name)));
  EXPECT_TRUE(shown.contains(QStringLiteral("(xdg-open: 3)")));
  EXPECT_TRUE(shown.contains(QStringLiteral("xdg-open: no method available for opening")));
  ASSERT_EQ(window.chooserFor.size(), 1);
  EXPECT_TRUE(window.chooserFor.front().endsWith(name));

  // An opener that succeeds says nothing.
  writeOpener("exit 0\n");
  window.actOpenAttachmentExecute();
  EXPECT_FALSE(WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }, 1000));
  qputenv("PATH", path);
}

}  // namespace
}  // namespace qlx::reader::ui::testing
