// What the reader does with files besides opening them from File > Open: recent files,
// dropped files, attachments dragged out, Save all attachments, Save message as, and the
// splitting of the Open with command line.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QUrl>
#include <optional>

#include "reader/ui/attachment_list_view.h"
#include "reader/ui/reader_settings.h"
#include "reader/ui/recent_files.h"
#include "reader/ui/save_copies.h"
#include "reader/ui/sealed_file_drop.h"
#include "reader/ui/shell/open_with.h"
#include "reader/ui/shell/shell_words.h"
#include "reader/ui/view/message_browser.h"
#include "reader_fixture.h"

namespace qlx::reader::ui::testing {
namespace {

// The main window with the questions of the save commands answered by the test.
class FileWindow : public RecordingWindow {
 public:
  using RecordingWindow::RecordingWindow;

  // Path handed back as the user's choice in the Save message as dialog; the save writes to it.
  QString messageFileAnswer;
  // Answer to the warning about writing an unencrypted copy: false stops the save before anything
  // is written.
  bool confirmUnencrypted = true;
  // Every path the unencrypted-copy warning was shown for, in order, so a test can check the
  // question came once and named the chosen target.
  QStringList confirmedFor;
  // Folder handed back by AskSaveFolder; AskReplaceExisting checks that the question it gets names
  // this same folder.
  QString folderAnswer;
  // std::nullopt plays Cancel at the replace question, which leaves the folder untouched; Keep and
  // Replace are the other answers used.
  std::optional<ExistingFiles> existingAnswer;
  // One entry per replace question, holding the names it listed, so the number of questions and
  // their contents can both be checked.
  QList<QStringList> existingAsked;

 protected:
  // savePresets comes from RecordingWindow; recording the proposed name lets a test check the
  // suggestion ends in .eml.
  QString AskSaveMessageFileName(const QString& preset) override {
    savePresets.append(preset);
    return messageFileAnswer;
  }
  bool ConfirmUnencryptedCopy(const QString& path) override {
    confirmedFor.append(path);
    return confirmUnencrypted;
  }
  QString AskSaveFolder() override { return folderAnswer; }
  // Besides recording the names, checks that the question concerns the folder AskSaveFolder just
  // returned.
  std::optional<ExistingFiles> AskReplaceExisting(const QString& folder,
                                                  const QStringList& names) override {
    EXPECT_EQ(folder, folderAnswer);
    existingAsked.append(names);
    return existingAnswer;
  }
};

// A file that cannot be opened yields a marker text instead of an empty array, so a comparison
// against expected content fails visibly.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteText(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

class FileHandlingTest : public ReaderFixture {
 protected:
  // Clearing the settings stops recent files and remembered folders from earlier tests leaking
  // into this one's expectations.
  void SetUp() override {
    ReaderFixture::SetUp();
    ReaderSettings()->clear();
  }

  // The passphrase answer is queued before OpenMessageFile because opening asks for it. The check
  // is EXPECT, so the window comes back even when the open failed.
  std::unique_ptr<FileWindow> OpenWindow(const std::string& sealed, const QString& passphrase) {
    auto window = std::make_unique<FileWindow>(QStringList{}, m_workDir);
    window->show();
    AnswerPassphrase(QStringLiteral("reader@example.com"), passphrase);
    window->OpenMessageFile(sealed);
    EXPECT_TRUE(window->MessageOpen());
    return window;
  }

  // The resulting message carries three attachments: two named report.txt and one notes.bin, as
  // the save tests below rely on.
  std::string SealMany() {
    return Seal("many_recipients.eml", {{"reader@example.com", "pw"}},
                QStringLiteral("figures.qlxivl"));
  }

  // mkpath also succeeds when the folder already exists, so calling twice with one name is
  // harmless.
  QString Folder(const QString& name) {
    const QString path = m_dir.filePath(name);
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
  }
};

TEST_F(FileHandlingTest, RecentFilesSurviveARestartNewestFirstAtMostTen) {
  const std::string welcome = SealWelcome();
  { auto window = OpenWindow(welcome, QStringLiteral("inkvault")); }
  // What a restart reads: the file the settings live in.
  QSettings stored(ReaderSettingsPath(), QSettings::IniFormat);
  // The window from the block above has been destroyed by now; the stored list holds exactly the
  // one opened path.
  EXPECT_EQ(stored.value(QStringLiteral("recent/files")).toStringList(),
            QStringList{QString::fromStdString(welcome)});

  // A fresh window stands for the restart and builds its menu from the stored list alone.
  FileWindow restarted({}, m_workDir);
  restarted.FillRecentMenu();
  QList<QAction*> entries = restarted.RecentMenu()->actions();
  ASSERT_EQ(entries.size(), 1);
  // The label shows only the file name, behind a numbered accelerator; the full path rides in the
  // action's data.
  EXPECT_EQ(entries.front()->text(), QStringLiteral("&1 offer.qlxivl"));
  EXPECT_EQ(entries.front()->data().toString(), QString::fromStdString(welcome));

  // Opening from the list runs the open flow.
  AnswerPassphrase(QStringLiteral("reader@example.com"), QStringLiteral("inkvault"));
  // Triggering the entry runs the whole open flow, which is why a passphrase answer was queued
  // just before.
  entries.front()->trigger();
  EXPECT_TRUE(restarted.MessageOpen());

  // Newest first, no file twice, the oldest beyond ten go.
  for (int i = 0; i < 12; ++i) {
    // Twelve adds leave f11 down to f2 (ten entries); f1, f0 and the earlier welcome entry fall
    // off the end.
    AddRecentFile(m_dir.filePath(QStringLiteral("f%1.qlxivl").arg(i)));
  }
  // Re-adding f5 moves it to the front instead of adding a second copy, giving f5, f11…f6, f4, f3,
  // f2, still ten.
  AddRecentFile(m_dir.filePath(QStringLiteral("f5.qlxivl")));
  const QStringList files = RecentFiles();
  ASSERT_EQ(files.size(), kMaxRecentFiles);
  EXPECT_EQ(files.front(), m_dir.filePath(QStringLiteral("f5.qlxivl")));
  EXPECT_EQ(files.count(m_dir.filePath(QStringLiteral("f5.qlxivl"))), 1);
  EXPECT_FALSE(files.contains(m_dir.filePath(QStringLiteral("f1.qlxivl"))));
  restarted.FillRecentMenu();
  // The tenth label puts its accelerator on the 0, and the last entry is f2, the oldest that
  // survived.
  EXPECT_EQ(restarted.RecentMenu()->actions().last()->text(), QStringLiteral("1&0 f2.qlxivl"));
}

TEST_F(FileHandlingTest, AMissingRecentFileIsDroppedWithAMessage) {
  const QString gone = m_dir.filePath(QStringLiteral("gone.qlxivl"));
  AddRecentFile(gone);
  FileWindow window({}, m_workDir);
  window.show();
  ModalRecord shown;
  // Captures the next modal box, so its text can be checked without a person dismissing it.
  RecordNextModal(shown);
  window.OpenRecentFile(gone);
  EXPECT_EQ(shown.count, 1);
  EXPECT_TRUE(shown.text.contains(gone)) << shown.text.toStdString();
  EXPECT_TRUE(shown.text.contains(QStringLiteral("no longer exists")));
  // The missing path is taken out of the stored list, which is now empty.
  EXPECT_TRUE(RecentFiles().isEmpty());
  EXPECT_FALSE(window.MessageOpen());
  window.FillRecentMenu();
  // With no recent files the menu still holds one entry, a disabled placeholder.
  ASSERT_EQ(window.RecentMenu()->actions().size(), 1);
  EXPECT_FALSE(window.RecentMenu()->actions().front()->isEnabled());
}

TEST_F(FileHandlingTest, ADroppedFileOpensThroughTheOpenFlow) {
  const std::string sealed = SealWelcome();
  auto window = MakeWindow();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(sealed))});
  const QPoint at = window->rect().center();

  // A drag carrying one existing local file must be accepted at enter, or no drop event would
  // follow.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  AnswerPassphrase(QStringLiteral("reader@example.com"), QStringLiteral("inkvault"));
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  // The open runs once the drop has ended.
  EXPECT_EQ(m_dialogs, 0);
  // WaitUntil runs the event loop, letting the deferred open happen.
  ASSERT_TRUE(WaitUntil([&] { return window->MessageOpen(); }));
  EXPECT_EQ(m_dialogs, 1);
  EXPECT_TRUE(window->ReaderPageShown());
  // Only this path, because SetUp cleared the settings.
  EXPECT_EQ(RecentFiles(), QStringList{QString::fromStdString(sealed)});

  // Drops over the message view reach the window too.
  QWidget* view = window->WebBrowser();
  // Sent straight to the browser widget; acceptance here shows the view does not swallow the drag.
  QDragEnterEvent overView(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view, &overView);
  EXPECT_TRUE(overView.isAccepted());
}

// A path comes back only for exactly one URL that is local and names an existing regular file;
// everything else gives an empty string.
TEST(DroppedLocalFile, OnlyOneExistingLocalFileCounts) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("a.qlxivl"));
  WriteText(file, "QLX");
  struct Case {
    QList<QUrl> urls;
    QString expected;
  };
  const Case cases[] = {
      {{QUrl::fromLocalFile(file)}, file},
      {{QUrl::fromLocalFile(file), QUrl::fromLocalFile(file)}, {}},
      {{QUrl(QStringLiteral("https://example.com/a.qlxivl"))}, {}},
      {{QUrl::fromLocalFile(dir.path())}, {}},
      {{QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing")))}, {}},
  };
  for (const Case& c : cases) {
    QMimeData data;
    data.setUrls(c.urls);
    // Streaming the URL count tells which case failed.
    EXPECT_EQ(DroppedLocalFile(&data), c.expected) << c.urls.size();
  }
  QMimeData text;
  // Plain text naming the path carries no URL and is ignored.
  text.setText(file);
  EXPECT_TRUE(DroppedLocalFile(&text).isEmpty());
}

TEST_F(FileHandlingTest, AnAttachmentDraggedOutIsAFileInTheWorkingDirectory) {
  auto window = OpenWindow(SealMany(), QStringLiteral("pw"));
  auto* list = qobject_cast<AttachmentListView*>(window->AttachmentView());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 3);
  // Item 1 is the second attachment; the test takes ownership of the returned mime data.
  std::unique_ptr<QMimeData> data(list->DragData(list->item(1)));
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->urls().size(), 1);
  const QString path = data->urls().front().toLocalFile();
  // The trailing slash keeps a sibling directory whose name merely begins with the work
  // directory's name from passing.
  EXPECT_TRUE(path.startsWith(QString::fromStdString(m_workDir) + u'/')) << path.toStdString();
  EXPECT_EQ(ReadAll(path).trimmed(), QByteArray("second report"));
  EXPECT_EQ(list->count(), 3);  // a copy: the list keeps the item
}

TEST_F(FileHandlingTest, SaveAllAsksOnceForEveryFileThatExists) {
  auto window = OpenWindow(SealMany(), QStringLiteral("pw"));
  EXPECT_TRUE(window->Action("actSaveAllAttachments")->isEnabled());
  const QString folder = Folder(QStringLiteral("out"));
  WriteText(folder + QStringLiteral("/report.txt"), "mine");
  WriteText(folder + QStringLiteral("/notes.bin"), "mine too");
  window->folderAnswer = folder;

  // Cancel: nothing is written.
  window->existingAnswer = std::nullopt;
  // Cancel: one question listing the two clashing names once each, in attachment order, and no
  // numbered file is written.
  window->actSaveAllAttachmentsExecute();
  ASSERT_EQ(window->existingAsked.size(), 1);
  EXPECT_EQ(window->existingAsked.front(),
            (QStringList{QStringLiteral("report.txt"), QStringLiteral("notes.bin")}));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/report-2.txt")));

  // Keep: one answer covers both files; the rest is written, the same name twice numbered.
  window->existingAnswer = ExistingFiles::Keep;
  // Keep: the two files already there stay as they were, the first report.txt is skipped, and the
  // second is written as report-2.txt.
  window->actSaveAllAttachmentsExecute();
  EXPECT_EQ(window->existingAsked.size(), 2);
  EXPECT_EQ(ReadAll(folder + QStringLiteral("/report.txt")), QByteArray("mine"));
  EXPECT_EQ(ReadAll(folder + QStringLiteral("/notes.bin")), QByteArray("mine too"));
  EXPECT_EQ(ReadAll(folder + QStringLiteral("/report-2.txt")).trimmed(),
            QByteArray("second report"));
  // The status line names the folder the attachments went to.
  EXPECT_TRUE(window->StatusText().contains(folder));

  // Replace: now all three exist, one question, all replaced.
  window->existingAnswer = ExistingFiles::Replace;
  // Replace: report.txt, notes.bin and report-2.txt all exist now, so the single question lists
  // three names and the first attachment's content replaces the user's.
  window->actSaveAllAttachmentsExecute();
  ASSERT_EQ(window->existingAsked.size(), 3);
  EXPECT_EQ(window->existingAsked.back().size(), 3);
  EXPECT_EQ(ReadAll(folder + QStringLiteral("/report.txt")).trimmed(), QByteArray("first report"));
  EXPECT_EQ(ReadAll(folder + QStringLiteral("/notes.bin")),
            QByteArray::fromHex("00010203040506070809"));

  // Into an empty folder nothing is asked.
  window->folderAnswer = Folder(QStringLiteral("empty"));
  // No clash means no question, so the count of questions stays at three while all three files get
  // written.
  window->actSaveAllAttachmentsExecute();
  EXPECT_EQ(window->existingAsked.size(), 3);
  EXPECT_EQ(QDir(window->folderAnswer).entryList(QDir::Files).size(), 3);
}

TEST_F(FileHandlingTest, SaveAllNeverWritesThroughALinkItKeeps) {
  auto window = OpenWindow(SealMany(), QStringLiteral("pw"));
  const QString folder = Folder(QStringLiteral("links"));
  const QString victim = m_dir.filePath(QStringLiteral("victim"));
  WriteText(victim, "untouched");
  // notes.bin is a link to an existing file and report.txt a link to a path that does not exist.
  ASSERT_TRUE(QFile::link(victim, folder + QStringLiteral("/notes.bin")));
  ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("nowhere")),
                          folder + QStringLiteral("/report.txt")));
  window->folderAnswer = folder;
  window->existingAnswer = ExistingFiles::Keep;
  window->actSaveAllAttachmentsExecute();
  ASSERT_EQ(window->existingAsked.size(), 1);
  EXPECT_EQ(window->existingAsked.front().size(), 2);  // a dangling link counts as taken
  // Keep left the linked file's content unchanged.
  EXPECT_EQ(ReadAll(victim), QByteArray("untouched"));
  // Nothing was created at the dangling link's target either.
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("nowhere"))));
}

TEST_F(FileHandlingTest, SaveMessageAsWarnsAndCreatesAPrivateNewFile) {
  auto window = OpenWindow(SealWelcome(), QStringLiteral("inkvault"));
  const QString target = m_dir.filePath(QStringLiteral("copy.eml"));
  window->messageFileAnswer = target;

  // Declined at the warning: nothing is written.
  window->confirmUnencrypted = false;
  // Declined: the warning was shown once for the target, and no file exists afterwards.
  window->actSaveMessageAsExecute();
  EXPECT_EQ(window->confirmedFor, QStringList{target});
  EXPECT_FALSE(QFileInfo::exists(target));
  // The suggested name comes from MessageCopyName and ends in .eml.
  ASSERT_FALSE(window->savePresets.isEmpty());
  EXPECT_TRUE(window->savePresets.front().endsWith(QStringLiteral(".eml")));

  window->confirmUnencrypted = true;
  window->actSaveMessageAsExecute();
  QString source = QString::fromStdString(ReadFixture("welcome.eml"));
  // Both sides are brought to bare LF before comparing, since the saved copy is expected to use
  // CRLF line ends.
  source.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QString saved = QString::fromLatin1(ReadAll(target));
  EXPECT_TRUE(saved.contains(QStringLiteral("\r\n")));
  saved.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  EXPECT_EQ(saved.trimmed(), source.trimmed());
  struct stat info {};
  // Masking with 07777 drops the file-type bits, leaving owner read and write only, 0600.
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  // A name that is taken, by a file or a link, is refused and left alone.
  const QString victim = m_dir.filePath(QStringLiteral("victim"));
  WriteText(victim, "untouched");
  const QString link = m_dir.filePath(QStringLiteral("link.eml"));
  ASSERT_TRUE(QFile::link(victim, link));
  // One pass with a plain existing file, one with a link pointing to it; each time one critical
  // box saying the name already exists.
  for (const QString& taken : {victim, link}) {
    window->messageFileAnswer = taken;
    ModalRecord shown;
    RecordNextModal(shown);
    window->actSaveMessageAsExecute();
    EXPECT_EQ(shown.count, 1);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("already exists"))) << shown.text.toStdString();
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
  }
  // Neither refused attempt wrote into the linked file.
  EXPECT_EQ(ReadAll(victim), QByteArray("untouched"));
}

TEST(MessageCopyName, TheSubjectMadeSafe) {
  EXPECT_EQ(MessageCopyName(QStringLiteral("Quarterly figures")),
            QStringLiteral("Quarterly figures.eml"));
  // The expected name contains no slash.
  EXPECT_EQ(MessageCopyName(QStringLiteral("../../etc/passwd")),
            QStringLiteral("_.._etc_passwd.eml"));
  // An empty subject falls back to message.eml.
  EXPECT_EQ(MessageCopyName(QString()), QStringLiteral("message.eml"));
}

TEST(SplitShellWords, QuotesAndBackslashesAsTheShellTakesThem) {
  using Words = std::vector<std::string>;
  struct Case {
    const char* line;
    std::optional<Words> words;
  };
  // Single quotes keep everything literally, a backslash escapes the next character outside single
  // quotes, adjacent quoted parts join ('it''s' gives its), and input of only spaces yields an
  // empty list instead of nullopt; an unclosed quote or trailing backslash yields nullopt.
  const Case cases[] = {
      {"viewer --page 2", Words{"viewer", "--page", "2"}},
      {R"(my\ viewer "a b" 'c d')", Words{"my viewer", "a b", "c d"}},
      {R"("say \"hi\"" 'it''s' back\\slash)", Words{"say \"hi\"", "its", "back\\slash"}},
      {R"('$HOME' "$HOME")", Words{"$HOME", "$HOME"}},  // nothing is expanded
      {"   ", Words{}},
      {R"("unclosed)", std::nullopt},
      {R"(ends\)", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitShellWords(c.line), c.words) << c.line;
  }
}

TEST(OpenWithCommandLine, ALineThatCannotBeSplitIsRefusedAndTheDialogStays) {
  OpenWithDialog dialog(QStringLiteral("/tmp/report.pdf"), {});
  dialog.CommandLine()->setText(QStringLiteral("viewer 'unclosed"));
  // A line that cannot be split produces no arguments.
  EXPECT_TRUE(dialog.CommandArguments().isEmpty());
  dialog.show();
  QString warned;
  // The handler reads the warning box and accepts it, so accept() below can return.
  WhenModalAppears([&](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      warned = box->text();
      box->accept();
    }
  });
  dialog.accept();
  EXPECT_TRUE(warned.contains(QStringLiteral("cannot be split"))) << warned.toStdString();
  EXPECT_TRUE(dialog.isVisible());
  // Result 0 is QDialog::Rejected's value: accept was refused and the dialog stays open.
  EXPECT_EQ(dialog.result(), 0);
  // Zero left pending means the registered handler ran.
  EXPECT_EQ(CancelPendingModalPollers(), 0);
  dialog.CommandLine()->setText(QStringLiteral("viewer --flag"));
  dialog.accept();
  // Once the line splits, accept goes through.
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(FileDialogs, OpenFiltersSealedFilesAndStartsInTheLastFolder) {
  QTemporaryDir dir;
  ReaderSettings()->clear();
  // Given a file path, the remembered folder is its directory, which the open dialog then starts
  // in.
  RememberFolder(QStringLiteral("open"), dir.filePath(QStringLiteral("x.qlxivl")));
  RememberFolder(QStringLiteral("save"), dir.path());
  QFileDialog open;
  TMailViewerForm::ConfigureOpenDialog(open);
  EXPECT_EQ(open.nameFilters(), (QStringList{QStringLiteral("Sealed messages (*.qlxivl)"),
                                             QStringLiteral("All files (*)")}));
  EXPECT_EQ(open.directory().absolutePath(), QDir(dir.path()).absolutePath());
  QFileDialog save;
  TMailViewerForm::ConfigureSaveDialog(save, QStringLiteral("a.txt"));
  // The save dialog starts in the folder remembered under "save", independently of "open".
  EXPECT_EQ(save.directory().absolutePath(), QDir(dir.path()).absolutePath());
  EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
  // A folder that has gone falls back to home.
  RememberFolder(QStringLiteral("open"), dir.filePath(QStringLiteral("gone/x.qlxivl")));
  // LastFolder answers with home when the remembered folder no longer exists.
  EXPECT_EQ(LastFolder(QStringLiteral("open")), QDir::homePath());
}

}  // namespace
}  // namespace qlx::reader::ui::testing
