#pragma once

// The reader's main window: logo page or reader page, the actions shared by menu bar, toolbar
// and the attachment list's context menu, and the commands that work on the open message.
// Every command calls the reader core and shows what it computed. main_window.cpp composes the
// panels; the actions, the attachment commands, the message commands and the desktop's
// dialogs each have a main_window_*.cpp of their own.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>
#include <string>

#include "outlook/commands/shown_message.h"
#include "reader/core/message_controller.h"
#include "reader/ui/action_rules.h"
#include "reader/ui/error_display.h"
#include "reader/ui/save_copies.h"

class QAction;
class QActionGroup;
class QFileDialog;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPrinter;
class QSplitter;
class QStackedWidget;
class QToolBar;

namespace qlx::outlook {
class TViDuroFolderDialog;
class TViDuroSession;
}  // namespace qlx::outlook

namespace qlx::reader::ui {

class HeaderPanel;
class MessageBrowser;
class FindBar;
class NoticeBar;
class ZoomControl;

class TMailViewerForm : public QMainWindow {
  Q_OBJECT

 public:
  /// `arguments`: the files of the command line; the first is opened once, after the window
  /// has first appeared, and one that cannot be read is reported. `workDir`: the working directory;
  /// when empty the window makes one of its own (CreateWorkDir()). Either is removed with the
  /// window.
  explicit TMailViewerForm(QStringList arguments = {}, std::string workDir = {},
                           QWidget* parent = nullptr);
  ~TMailViewerForm() override;

  /// Opens a sealed file: the passphrase dialog, decryption and rendering. A missing file or
  /// a cancelled dialog does nothing; errors pass through to the caller.
  void OpenMessageFile(const std::string& path);

  bool MessageOpen() const { return m_controller->HasMessage(); }
  bool ReaderPageShown() const;
  bool NavigationLocked() const;
  const std::string& WorkDir() const { return m_workDir; }
  const MessageController& Controller() const { return *m_controller; }
  std::uint8_t MapiLevel() const { return m_mapiLevel; }
  QString StatusText() const;

  /// Recomputes the enabled state of every action with a rule.
  void ActionListUpdate();

  /// The Outlook session of the two Outlook commands and the folder picker bound to it.
  outlook::TViDuroSession& MapiSession() const { return *m_mapiSession; }
  outlook::TViDuroFolderDialog& ViDuroFolderDialog() const { return *m_folderDialog; }
  /// The open message as the Outlook commands take it.
  outlook::ShownMessage ShownMessage() const;

  // The commands, each showing its failure in the top-level error display.
  void actOpenMessageExecute();
  void actForwardMessageExecute();
  void actSaveInOutlookFolderExecute();
  void actCloseMessageExecute();
  void actExitExecute();
  void actShowHeaderExecute();
  void actShowSourceExecute();
  void actOpenAttachmentExecute();
  void actOpenAttachmentWithExecute();
  void actSaveAttachmentExecute();
  void actPrintExecute();
  void actExportPdfExecute();
  void AttachmentViewDblClick();
  void actSaveMessageAsExecute();
  void actSaveAllAttachmentsExecute();
  void actHelpContentsExecute();
  void actKeyboardShortcutsExecute();
  void actAboutExecute();

  /// Opens a file the user named (File > Open, a drop, a recent file): the open flow with its
  /// errors shown; a file that opens joins the recent files.
  void OpenChosenFile(const QString& path);
  /// A recent file: opened, or dropped from the list with a message when it is gone.
  void OpenRecentFile(const QString& path);
  QMenu* RecentMenu() const { return m_recentMenu; }
  /// Rebuilds File > Open recent from the settings (done whenever it opens).
  void FillRecentMenu();

  /// The Open dialog: sealed files or all files, starting in the folder used last.
  static void ConfigureOpenDialog(QFileDialog& dialog);
  /// A save dialog, starting in the folder saved into last, the name preset.
  static void ConfigureSaveDialog(QFileDialog& dialog, const QString& preset);

  QAction* Action(const char* name) const;
  QListWidget* AttachmentView() const { return m_attachmentView; }
  MessageBrowser* WebBrowser() const { return m_browser; }
  /// The one-line notices above the message view.
  NoticeBar* Notices() const { return m_notices; }
  FindBar* Finder() const { return m_findBar; }
  ZoomControl* Zoom() const { return m_zoom; }
  HeaderPanel* Header() const { return m_header; }
  QFrame* TopPanel() const { return m_topPanel; }
  QMenu* AttachmentViewPopupMenu() const { return m_attachmentMenu; }

 signals:
  /// The body file has loaded and its images are fixed up; navigation is locked now.
  void bodyLoaded();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  // The desktop's dialogs and programs; tests put their own in place.
  virtual QString AskOpenFileName();
  virtual QString AskSaveFileName(const QString& preset);
  virtual void LaunchDefaultApplication(const QString& path);
  virtual void LaunchApplicationChooser(const QString& path);
  virtual QString AskSaveMessageFileName(const QString& preset);
  /// The plain warning that the copy is not encrypted; true to go on.
  virtual bool ConfirmUnencryptedCopy(const QString& path);
  virtual QString AskSaveFolder();
  /// One question for every file that exists; nothing when the user cancels.
  virtual std::optional<ExistingFiles> AskReplaceExisting(const QString& folder,
                                                          const QStringList& names);
  virtual void ShowNotice(const QString& text);
  virtual bool AskPrinter(QPrinter& printer);
  virtual QString AskPdfFileName(const QString& preset);
  /// Opens a link the user confirmed: the browser, or the mail program for mailto:.
  virtual void LaunchUrl(const QUrl& url);

 private:
  void FormCreate();
  void FormShow();
  void FormActivate();
  void BuildActions();
  void BuildMenus();
  void BuildPages();
  void BuildViewTools();
  void ShowLogoPage();
  void ShowReaderPage();
  void ShowRenderedMessage();
  void ApplyTabOrder();
  void WebBrowserNavigateComplete2(const QUrl& url, bool ok);
  void WebBrowserNavigationRefused();
  /// The desktop could not open an attachment: says why and offers Open with.
  void OfferOpenWith(const QString& path, const QString& reason);
  int SelectedAttachment() const;
  std::string WriteSelectedAttachment();
  QString WriteDraggedAttachment(QListWidgetItem* item);
  template <typename Command>
  void Run(Command&& command);
  void SaveInOutlookFolder();
  void ForwardMessage();

  QStringList m_arguments;
  std::string m_workDir;
  std::unique_ptr<MessageController> m_controller;
  std::uint8_t m_mapiLevel = 0;
  bool m_shown = false;
  QUrl m_bodyUrl;
  bool m_lockOnBodyLoad = false;

  QToolBar* m_toolBar = nullptr;
  QStackedWidget* m_pages = nullptr;
  QWidget* m_logoPage = nullptr;
  QWidget* m_readerPage = nullptr;
  QFrame* m_topPanel = nullptr;
  HeaderPanel* m_header = nullptr;
  QFrame* m_browserPanel = nullptr;
  MessageBrowser* m_browser = nullptr;
  NoticeBar* m_notices = nullptr;
  FindBar* m_findBar = nullptr;
  ZoomControl* m_zoom = nullptr;
  QSplitter* m_splitter = nullptr;
  QListWidget* m_attachmentView = nullptr;
  QMenu* m_attachmentMenu = nullptr;
  QMenu* m_recentMenu = nullptr;
  QLabel* m_statusText = nullptr;

  std::unique_ptr<outlook::TViDuroSession> m_mapiSession;
  outlook::TViDuroFolderDialog* m_folderDialog = nullptr;  // a child of the window
};

// Every command runs guarded, and the actions follow what it changed.
template <typename Command>
void TMailViewerForm::Run(Command&& command) {
  RunGuarded(this, std::forward<Command>(command));
  ActionListUpdate();
}

}  // namespace qlx::reader::ui
