#include "reader/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "outlook/commands/forward_message.h"
#include "outlook/commands/save_in_folder.h"
#include "outlook/layer/session.h"
#include "outlook/picker/folder_dialog.h"
#include "platform/directory.h"
#include "platform/file_io.h"
#include "reader/core/attachments.h"
#include "reader/core/cid_links.h"
#include "reader/core/conversions.h"
#include "reader/core/workspace.h"
#include "reader/ui/action_icons.h"
#include "reader/ui/application_title.h"
#include "reader/ui/attachment_list_view.h"
#include "reader/ui/dialog_passphrase_prompt.h"
#include "reader/ui/error_display.h"
#include "reader/ui/extension_icon.h"
#include "reader/ui/header_panel.h"
#include "reader/ui/help_dialogs.h"
#include "reader/ui/i18n/code_texts.h"
#include "reader/ui/i18n/reader_texts.h"
#include "reader/ui/i18n/view_texts.h"
#include "reader/ui/logo_page.h"
#include "reader/ui/mapi_status.h"
#include "reader/ui/mnemonics.h"
#include "reader/ui/preferred_font.h"
#include "reader/ui/print/print_commands.h"
#include "reader/ui/qt_text.h"
#include "reader/ui/reader_settings.h"
#include "reader/ui/recent_files.h"
#include "reader/ui/recipient_label.h"
#include "reader/ui/save_copies.h"
#include "reader/ui/sealed_file_drop.h"
#include "reader/ui/shell/desktop_open.h"
#include "reader/ui/shell/file_association.h"
#include "reader/ui/shell/open_with.h"
#include "reader/ui/standard_shortcuts.h"
#include "reader/ui/text_message_form.h"
#include "reader/ui/text_viewer_form.h"
#include "reader/ui/translation_hooks.h"
#include "reader/ui/view/find_bar.h"
#include "reader/ui/view/link_prompt.h"
#include "reader/ui/view/loaded_body.h"
#include "reader/ui/view/message_browser.h"
#include "reader/ui/view/notice_bar.h"
#include "reader/ui/view/tool_shortcuts.h"
#include "reader/ui/view/zoom_control.h"

namespace qlx::reader::ui {
namespace {

constexpr int kClientWidth = 593;
constexpr int kClientHeight = 556;
constexpr int kToolBarHeight = 41;
constexpr int kStatusBarHeight = 19;
constexpr int kSplitterWidth = 3;
constexpr int kAttachmentDesignHeight = 26;

struct ActionEntry {
  const char* name;
  const char* category;
  const char* caption;
  const char* hint;
  int icon;
};

const ActionEntry kActions[] = {
    {"actOpenMessage", "File", "Open...", "Open encrypted message", kIconOpen},
    {"actForwardMessage", "File", "Forward message", "Forward message", kIconForward},
    {"actSaveInOutlookFolder", "File", "Save in Outlook folder", "Save message in outlook folder",
     kIconSaveInOutlookFolder},
    {"actCloseMessage", "File", "Close", "Close message", kIconClose},
    {"actExit", "File", "Exit", "Exit", kIconExit},
    {"actShowHeader", "View", "Message header", nullptr, kIconMessageHeader},
    {"actShowSource", "View", "Message source", nullptr, kIconMessageSource},
    {"actOpenAttachment", "Attachment", "Open", nullptr, -1},
    {"actOpenAttachmentWith", "Attachment", "Open with...", nullptr, -1},
    {"actSaveAttachment", "Attachment", "Save attachment", nullptr, -1},
    {"actSaveMessageAs", "File", "Save message as...", "Save the decrypted message as a file", -1},
    {"actSaveAllAttachments", "Attachment", "Save all attachments...",
     "Save every attachment into a folder", -1},
    {"actHelpContents", "Help", "Help contents", nullptr, -1},
    {"actKeyboardShortcuts", "Help", "Keyboard shortcuts", nullptr, -1},
    {"actAbout", "Help", "About", nullptr, -1},
    {"actPrint", "File", "Print...", "Print the message", -1},
    {"actExportPdf", "File", "Export as PDF...", "Save the message as a PDF file", -1},
    {"actFind", "View", "Find...", "Find text in the message", -1},
    {"actFindNext", "View", "Find next", nullptr, -1},
    {"actFindPrevious", "View", "Find previous", nullptr, -1},
    {"actZoomIn", "View", "Zoom in", nullptr, -1},
    {"actZoomOut", "View", "Zoom out", nullptr, -1},
    {"actZoomReset", "View", "Actual size", nullptr, -1},
};

QString FromSystem(const std::string& text) {
  return ToQString(SystemToWide(text));
}

}  // namespace

template <typename Command>
void TMailViewerForm::Run(Command&& command) {
  RunGuarded(this, std::forward<Command>(command));
  ActionListUpdate();
}

TMailViewerForm::TMailViewerForm(QStringList arguments, std::string workDir, QWidget* parent)
    : QMainWindow(parent), m_arguments(std::move(arguments)), m_workDir(std::move(workDir)) {
  setObjectName(QStringLiteral("TMailViewerForm"));
  FormCreate();
}

TMailViewerForm::~TMailViewerForm() {
  // FormDestroy: the working directory goes with everything in it; failure is ignored.
  std::error_code ignored;
  std::filesystem::remove_all(m_workDir, ignored);
}

void TMailViewerForm::FormCreate() {
  if (m_workDir.empty()) {
    m_workDir = CreateWorkDir();
  }
  m_controller = std::make_unique<MessageController>(m_workDir);
  m_mapiSession = std::make_unique<outlook::TViDuroSession>(MapiRegistryPaths());
  m_mapiSession->SetUseOnlineStore(false);
  m_mapiSession->SetActiveWindowHandle([] {
    QWidget* active = QApplication::activeWindow();
    return active != nullptr ? static_cast<outlook::mapi::UiParam>(active->winId())
                             : outlook::mapi::UiParam{0};
  });
  m_folderDialog = new outlook::TViDuroFolderDialog(this);
  m_folderDialog->Caption = QStringLiteral("Select a folder..");
  m_folderDialog->AllowSelectMsgStore = true;
  m_folderDialog->DisplayFolderTypes = outlook::kAllFolderTypes;
  m_folderDialog->MapiSession = m_mapiSession.get();

  QFont designFont(QStringLiteral("Arial"));
  designFont.setPixelSize(11);
  setFont(designFont);
  setWindowIcon(ApplicationIcon());
  BuildActions();
  BuildPages();
  BuildMenus();

  const MapiStatus mapi = ReadMapiStatus();
  m_mapiLevel = mapi.level;
  m_statusText->setText(mapi.statusText);

  ApplyPreferredFont(this, QStringLiteral("@Arial Unicode MS"));
  TranslateWindow(this);
  setWindowTitle(MainWindowCaption());
  // Keys and mnemonics come after translation: the catalog knows the captions without them.
  ApplyShortcuts(this, MainWindowShortcuts());
  AssignMnemonics(menuBar());
  AssignMnemonics(m_attachmentMenu);
  // The client area holds toolbar, pages and status bar; the menu bar comes on top of it.
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  ShowLogoPage();
}

void TMailViewerForm::BuildActions() {
  for (const ActionEntry& entry : kActions) {
    auto* action = new QAction(QString::fromLatin1(entry.caption), this);
    action->setObjectName(QString::fromLatin1(entry.name));
    action->setProperty("category", QString::fromLatin1(entry.category));
    if (entry.hint != nullptr) {
      action->setToolTip(QString::fromLatin1(entry.hint));
    }
    if (entry.icon >= 0) {
      action->setIcon(ActionIcon(entry.icon));
    }
    action->setIconVisibleInMenu(true);
  }
  connect(Action("actOpenMessage"), &QAction::triggered, this,
          &TMailViewerForm::actOpenMessageExecute);
  connect(Action("actForwardMessage"), &QAction::triggered, this,
          &TMailViewerForm::actForwardMessageExecute);
  connect(Action("actSaveInOutlookFolder"), &QAction::triggered, this,
          &TMailViewerForm::actSaveInOutlookFolderExecute);
  connect(Action("actCloseMessage"), &QAction::triggered, this,
          &TMailViewerForm::actCloseMessageExecute);
  connect(Action("actExit"), &QAction::triggered, this, &TMailViewerForm::actExitExecute);
  connect(Action("actShowHeader"), &QAction::triggered, this,
          &TMailViewerForm::actShowHeaderExecute);
  connect(Action("actShowSource"), &QAction::triggered, this,
          &TMailViewerForm::actShowSourceExecute);
  connect(Action("actOpenAttachment"), &QAction::triggered, this,
          &TMailViewerForm::actOpenAttachmentExecute);
  connect(Action("actOpenAttachmentWith"), &QAction::triggered, this,
          &TMailViewerForm::actOpenAttachmentWithExecute);
  connect(Action("actSaveAttachment"), &QAction::triggered, this,
          &TMailViewerForm::actSaveAttachmentExecute);
  connect(Action("actSaveMessageAs"), &QAction::triggered, this,
          &TMailViewerForm::actSaveMessageAsExecute);
  connect(Action("actSaveAllAttachments"), &QAction::triggered, this,
          &TMailViewerForm::actSaveAllAttachmentsExecute);
  connect(Action("actHelpContents"), &QAction::triggered, this,
          &TMailViewerForm::actHelpContentsExecute);
  connect(Action("actKeyboardShortcuts"), &QAction::triggered, this,
          &TMailViewerForm::actKeyboardShortcutsExecute);
  connect(Action("actAbout"), &QAction::triggered, this, &TMailViewerForm::actAboutExecute);
  connect(Action("actPrint"), &QAction::triggered, this, &TMailViewerForm::actPrintExecute);
  connect(Action("actExportPdf"), &QAction::triggered, this, &TMailViewerForm::actExportPdfExecute);
  ApplyToolShortcuts(this);
}

QAction* TMailViewerForm::Action(const char* name) const {
  return findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void TMailViewerForm::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu"));
  QMenu* file = bar->addMenu(QStringLiteral("File"));
  file->setObjectName(QStringLiteral("File1"));
  file->addAction(Action("actOpenMessage"));
  m_recentMenu = file->addMenu(QStringLiteral("Open recent"));
  m_recentMenu->setObjectName(QStringLiteral("OpenRecentMenu"));
  connect(m_recentMenu, &QMenu::aboutToShow, this, &TMailViewerForm::FillRecentMenu);
  file->addSeparator();
  file->addAction(Action("actSaveMessageAs"));
  file->addAction(Action("actSaveAllAttachments"));
  file->addSeparator();
  file->addAction(Action("actForwardMessage"));
  file->addAction(Action("actSaveInOutlookFolder"));
  file->addAction(Action("actCloseMessage"));
  file->addSeparator();
  file->addAction(Action("actPrint"));
  file->addAction(Action("actExportPdf"));
  file->addSeparator();
  file->addAction(Action("actExit"));
  QMenu* view = bar->addMenu(QStringLiteral("View"));
  view->setObjectName(QStringLiteral("View1"));
  view->addAction(Action("actShowHeader"));
  view->addAction(Action("actShowSource"));
  view->addSeparator();
  for (const char* name : {"actFind", "actFindNext", "actFindPrevious"}) {
    view->addAction(Action(name));
  }
  view->addSeparator();
  for (const char* name : {"actZoomIn", "actZoomOut", "actZoomReset"}) {
    view->addAction(Action(name));
  }
  QMenu* help = bar->addMenu(QStringLiteral("Help"));
  help->setObjectName(QStringLiteral("Help1"));
  help->addAction(Action("actHelpContents"));
  help->addAction(Action("actKeyboardShortcuts"));
  help->addSeparator();
  help->addAction(Action("actAbout"));
  for (QMenu* menu : {file, view, help}) {
    connect(menu, &QMenu::aboutToShow, this, &TMailViewerForm::ActionListUpdate);
  }

  m_toolBar = addToolBar(QStringLiteral("ToolBar"));
  m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
  m_toolBar->setIconSize(QSize(24, 24));
  m_toolBar->setFixedHeight(kToolBarHeight);
  m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  m_toolBar->setFloatable(true);
  m_toolBar->setMovable(true);
  m_toolBar->addAction(Action("actExit"));
  m_toolBar->addSeparator();
  m_toolBar->addAction(Action("actOpenMessage"));
  m_toolBar->addAction(Action("actCloseMessage"));
  m_toolBar->addSeparator();
  m_toolBar->addAction(Action("actForwardMessage"));
  m_toolBar->addAction(Action("actSaveInOutlookFolder"));
  m_toolBar->addSeparator();
  m_toolBar->addAction(Action("actShowHeader"));
  m_toolBar->addAction(Action("actShowSource"));

  m_attachmentMenu = new QMenu(this);
  m_attachmentMenu->setObjectName(QStringLiteral("AttachmentViewPopupMenu"));
  m_attachmentMenu->addAction(Action("actOpenAttachment"));
  m_attachmentMenu->addAction(Action("actOpenAttachmentWith"));
  m_attachmentMenu->addAction(Action("actSaveAttachment"));
  m_attachmentMenu->addSeparator();
  m_attachmentMenu->addAction(Action("actSaveAllAttachments"));
  // The default item, shown in bold.
  m_attachmentMenu->setDefaultAction(Action("actOpenAttachment"));
  connect(m_attachmentMenu, &QMenu::aboutToShow, this, &TMailViewerForm::ActionListUpdate);
}

void TMailViewerForm::BuildPages() {
  m_pages = new QStackedWidget(this);
  m_pages->setObjectName(QStringLiteral("PageControl1"));
  setCentralWidget(m_pages);

  m_logoPage = CreateLogoPage(m_pages);
  m_pages->addWidget(m_logoPage);

  m_readerPage = new QWidget(m_pages);
  m_readerPage->setObjectName(QStringLiteral("MailReaderTabSheet"));
  m_readerPage->setWindowTitle(QStringLiteral("Mail Reader"));
  auto* readerLayout = new QVBoxLayout(m_readerPage);
  readerLayout->setContentsMargins(0, 0, 0, 0);
  readerLayout->setSpacing(0);

  m_topPanel = new QFrame(m_readerPage);
  m_topPanel->setObjectName(QStringLiteral("TopPanel"));
  m_topPanel->setFixedHeight(kTopPanelHeightWithoutCc);
  auto* topLayout = new QVBoxLayout(m_topPanel);
  topLayout->setContentsMargins(0, 0, 0, 0);
  m_header = new HeaderPanel(m_topPanel);
  topLayout->addWidget(m_header);
  readerLayout->addWidget(m_topPanel);

  m_splitter = new QSplitter(Qt::Vertical, m_readerPage);
  m_splitter->setObjectName(QStringLiteral("Splitter1"));
  m_splitter->setHandleWidth(kSplitterWidth);
  m_splitter->setChildrenCollapsible(false);
  readerLayout->addWidget(m_splitter, 1);

  m_browserPanel = new QFrame(m_splitter);
  m_browserPanel->setObjectName(QStringLiteral("BrowserPanel"));
  m_browserPanel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  auto* browserLayout = new QVBoxLayout(m_browserPanel);
  browserLayout->setContentsMargins(1, 1, 1, 1);
  browserLayout->setSpacing(0);
  m_notices = new NoticeBar(m_browserPanel);
  browserLayout->addWidget(m_notices);
  m_browser = new MessageBrowser(m_browserPanel);
  m_browser->setObjectName(QStringLiteral("WebBrowser"));
  m_browser->SetContentRoot(QString::fromLocal8Bit(m_workDir.c_str()));
  m_findBar = new FindBar(m_browser, m_browserPanel);
  browserLayout->addWidget(m_findBar);
  browserLayout->addWidget(m_browser, 1);
  m_zoom = new ZoomControl(m_browser, ReaderSettingsPath(), this);
  BuildViewTools();
  m_splitter->addWidget(m_browserPanel);

  auto* attachmentView = new AttachmentListView(m_splitter);
  m_attachmentView = attachmentView;
  m_attachmentView->setObjectName(QStringLiteral("AttachmentView"));
  m_attachmentView->setViewMode(QListView::ListMode);
  m_attachmentView->setFlow(QListView::LeftToRight);
  m_attachmentView->setWrapping(true);
  m_attachmentView->setResizeMode(QListView::Adjust);
  m_attachmentView->setIconSize(QSize(16, 16));
  m_attachmentView->setSpacing(2);
  m_attachmentView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_attachmentView->setSelectionMode(QAbstractItemView::SingleSelection);
  m_attachmentView->setContextMenuPolicy(Qt::CustomContextMenu);
  m_attachmentView->setMinimumHeight(kAttachmentRowHeight);
  m_attachmentView->resize(m_attachmentView->width(), kAttachmentDesignHeight);
  m_splitter->addWidget(m_attachmentView);
  m_splitter->setStretchFactor(0, 1);
  m_splitter->setStretchFactor(1, 0);
  m_attachmentView->hide();
  m_pages->addWidget(m_readerPage);

  connect(m_attachmentView, &QListWidget::itemSelectionChanged, this,
          &TMailViewerForm::ActionListUpdate);
  connect(m_attachmentView, &QListWidget::customContextMenuRequested, this,
          [this](const QPoint& at) {
            ActionListUpdate();
            m_attachmentMenu->popup(m_attachmentView->viewport()->mapToGlobal(at));
          });
  connect(m_attachmentView, &QListWidget::doubleClicked, this,
          &TMailViewerForm::AttachmentViewDblClick);
  connect(attachmentView, &AttachmentListView::openRequested, this,
          &TMailViewerForm::actOpenAttachmentExecute);
  attachmentView->SetFileWriter(
      [this](QListWidgetItem* item) { return WriteDraggedAttachment(item); });

  ApplyTabOrder();

  auto* drop = new SealedFileDrop([this](const QString& path) { OpenChosenFile(path); }, this);
  drop->Watch(this);

  connect(m_browser, &MessageBrowser::navigateComplete, this,
          &TMailViewerForm::WebBrowserNavigateComplete2);
  connect(m_browser, &MessageBrowser::statusTextChange, this,
          [this](const QString& text) { m_statusText->setText(text); });
  connect(m_browser, &MessageBrowser::navigationRefused, this,
          &TMailViewerForm::WebBrowserNavigationRefused);

  QStatusBar* status = statusBar();
  status->setObjectName(QStringLiteral("StatusBar"));
  status->setFixedHeight(kStatusBarHeight);
  status->setSizeGripEnabled(true);
  m_statusText = new QLabel(status);
  m_statusText->setObjectName(QStringLiteral("StatusText"));
  m_statusText->setTextFormat(Qt::PlainText);
  status->addWidget(m_statusText, 1);
}

void TMailViewerForm::ApplyTabOrder() {
  // Tab goes from the header rows to the message and on to the attachments. The view takes
  // the focus through an inner widget it makes once a page has loaded.
  QWidget* view = m_browser->focusProxy() != nullptr ? m_browser->focusProxy() : m_browser;
  setTabOrder(m_header->ToRow(), m_header->CcRow());
  setTabOrder(m_header->CcRow(), view);
  setTabOrder(view, m_attachmentView);
}

void TMailViewerForm::BuildViewTools() {
  connect(Action("actFind"), &QAction::triggered, m_findBar, &FindBar::Open);
  connect(Action("actFindNext"), &QAction::triggered, m_findBar, &FindBar::FindNext);
  connect(Action("actFindPrevious"), &QAction::triggered, m_findBar, &FindBar::FindPrevious);
  connect(Action("actZoomIn"), &QAction::triggered, m_zoom, &ZoomControl::ZoomIn);
  connect(Action("actZoomOut"), &QAction::triggered, m_zoom, &ZoomControl::ZoomOut);
  connect(Action("actZoomReset"), &QAction::triggered, m_zoom, &ZoomControl::Reset);
  connect(m_browser, &MessageBrowser::linkActivated, this, [this](const QUrl& url) {
    if (ConfirmOpenLink(this, url)) {
      LaunchUrl(url);
    }
  });
  connect(m_browser, &MessageBrowser::remoteBlockedChanged, this, [this](int count) {
    m_notices->SetNotice(QStringLiteral("remote"), RemoteBlockedNotice(count));
  });
}

void TMailViewerForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (m_shown) {
    return;
  }
  m_shown = true;
  if (const QScreen* screen = this->screen()) {
    const QRect frame = frameGeometry();
    move(screen->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
  }
  FormShow();
  // The argument is opened once, after the window has first appeared.
  QMetaObject::invokeMethod(this, &TMailViewerForm::FormActivate, Qt::QueuedConnection);
}

void TMailViewerForm::FormShow() {
  try {
    if (const QString program = QCoreApplication::applicationFilePath();
        !RunsFromBuildTree(program)) {
      RegisterFileAssociation(QStringLiteral("qlxivl"), program);
    }
  } catch (...) {
    // The association is a convenience; the reader works without it.
  }
  ShowLogoPage();
}

void TMailViewerForm::FormActivate() {
  if (m_arguments.isEmpty()) {
    return;
  }
  // Only the first file is opened; the program says so when it is given more.
  const QString path = m_arguments.front();
  Run([this, path] {
    const std::string file = WideToSystem(ToU16(path));
    // A file named on the command line that cannot be read is an error, not an empty window.
    platform::RequireReadableFile(file);
    OpenMessageFile(file);
  });
}

void TMailViewerForm::closeEvent(QCloseEvent* event) {
  // FormClose: the open flow deletes the decrypted file as soon as it is loaded, and on every
  // failure, so nothing of it is left here; a file at that path now is the user's own.
  QMainWindow::closeEvent(event);
}

bool TMailViewerForm::ReaderPageShown() const {
  return m_pages->currentWidget() == m_readerPage;
}

bool TMailViewerForm::NavigationLocked() const {
  return m_browser->NavigationLocked();
}

QString TMailViewerForm::StatusText() const {
  return m_statusText->text();
}

void TMailViewerForm::ShowLogoPage() {
  m_pages->setCurrentWidget(m_logoPage);
  setWindowTitle(MainWindowCaption());
  ActionListUpdate();
}

void TMailViewerForm::ShowReaderPage() {
  m_pages->setCurrentWidget(m_readerPage);
  setWindowTitle(MessageWindowTitle(ToQString(m_controller->View().subject)));
  ActionListUpdate();
}

void TMailViewerForm::ActionListUpdate() {
  ActionInputs inputs;
  inputs.mapiLevel = m_mapiLevel;
  inputs.messageOpen = MessageOpen();
  inputs.readerPageShown = ReaderPageShown();
  inputs.attachmentSelected = SelectedAttachment() >= 0;
  inputs.attachmentCount = static_cast<int>(m_controller->Document().Attachments.size());
  const ActionEnabling e = ComputeActionEnabling(inputs);
  Action("actForwardMessage")->setEnabled(e.forwardMessage);
  Action("actSaveInOutlookFolder")->setEnabled(e.saveInOutlookFolder);
  Action("actCloseMessage")->setEnabled(e.closeMessage);
  Action("actShowHeader")->setEnabled(e.showHeader);
  Action("actShowSource")->setEnabled(e.showSource);
  Action("actOpenAttachment")->setEnabled(e.openAttachment);
  Action("actOpenAttachmentWith")->setEnabled(e.openAttachmentWith);
  Action("actSaveAttachment")->setEnabled(e.saveAttachment);
  Action("actSaveMessageAs")->setEnabled(e.saveMessageAs);
  Action("actSaveAllAttachments")->setEnabled(e.saveAllAttachments);
  for (const char* name : {"actPrint", "actExportPdf"}) {
    Action(name)->setEnabled(e.print);
  }
  for (const char* name : {"actFind", "actFindNext", "actFindPrevious"}) {
    Action(name)->setEnabled(e.find);
  }
  for (const char* name : {"actZoomIn", "actZoomOut", "actZoomReset"}) {
    Action(name)->setEnabled(e.zoom);
  }
}

void TMailViewerForm::OpenMessageFile(const std::string& path) {
  DialogPassphrasePrompt prompt(this);
  if (!m_controller->OpenMessageFile(path, prompt)) {
    return;
  }
  const QString opened = QFile::decodeName(QByteArray::fromStdString(m_controller->SealedPath()));
  AddRecentFile(opened);
  // The Open dialog starts where the last message came from, however it was opened.
  RememberFolder(QStringLiteral("open"), opened);
  ShowRenderedMessage();
  ShowReaderPage();
}

void TMailViewerForm::ShowRenderedMessage() {
  const MessageView& view = m_controller->View();
  m_browser->SetNavigationLocked(false);
  m_bodyUrl = QUrl();
  m_lockOnBodyLoad = !view.bodyFile.empty();
  m_browser->Navigate(QUrl(QStringLiteral("about:blank")));
  m_attachmentView->clear();

  m_header->SetValues(ToQString(view.subject), ToQString(view.from), ToQString(view.date),
                      ToQString(view.to), ToQString(view.cc));
  m_header->SetRecipients(ToQStringList(view.toList), ToQStringList(view.ccList));
  m_header->SetCcVisible(view.ccVisible);
  m_topPanel->setFixedHeight(view.topPanelHeight);
  m_notices->SetNotice(QStringLiteral("incomplete"), m_controller->Message().RootPart().EndsEarly()
                                                         ? LoadText(kMessageIncomplete)
                                                         : QString());

  m_attachmentView->setVisible(view.attachmentsVisible);
  for (const AttachmentItem& entry : view.attachments) {
    auto* item = new QListWidgetItem(ExtensionIcon(FromSystem(entry.extension)),
                                     ToQString(entry.caption), m_attachmentView);
    item->setData(Qt::UserRole, static_cast<qulonglong>(entry.index));
    item->setToolTip(item->text());
  }
  // The list's inner height, then the list at the bottom of the page with the splitter above.
  const int frame = 2 * m_attachmentView->frameWidth();
  const int listHeight = view.attachmentListHeight + frame;
  m_splitter->setSizes(
      {std::max(0, m_splitter->height() - listHeight - kSplitterWidth), listHeight});

  if (!view.bodyFile.empty()) {
    m_bodyUrl = QUrl::fromLocalFile(QString::fromLocal8Bit(view.bodyFile.c_str()));
    m_browser->Navigate(m_bodyUrl);
  }
}

void TMailViewerForm::WebBrowserNavigateComplete2(const QUrl& url, bool ok) {
  // The lock comes once per message, when its body has loaded; the aborted "about:blank"
  // before it does not count. A body whose own redirect (a meta refresh) was refused can
  // report a failed load while it is shown: it is locked all the same.
  const bool body = m_lockOnBodyLoad && url == m_bodyUrl && (ok || m_browser->url() == url);
  if (body) {
    m_lockOnBodyLoad = false;
  }
  const bool plainText = body && url.fileName() == QLatin1String("mail.txt");
  FinishLoadedBody(m_browser->page(), m_controller->Document().InlineMap, plainText,
                   [this, body](const QStringList& remote) {
                     if (body) {
                       ApplyTabOrder();
                       m_browser->AddBlockedRemote(remote);
                       // From now on the page stays as it is: links are offered, never
                       // followed.
                       m_browser->SetNavigationLocked(true);
                       m_findBar->Refresh();
                       emit bodyLoaded();
                     }
                   });
}

void TMailViewerForm::WebBrowserNavigationRefused() {
  ShowTextMessage(LoadText(kNavigationDisabled));
}

int TMailViewerForm::SelectedAttachment() const {
  const QList<QListWidgetItem*> selected = m_attachmentView->selectedItems();
  if (selected.isEmpty()) {
    return -1;
  }
  const auto index = selected.front()->data(Qt::UserRole).toULongLong();
  return index < m_controller->Document().Attachments.size() ? static_cast<int>(index) : -1;
}

std::string TMailViewerForm::WriteSelectedAttachment() {
  const int index = SelectedAttachment();
  if (index < 0) {
    return {};
  }
  return WriteAttachmentToWorkDir(m_controller->Document(), static_cast<std::size_t>(index));
}

void TMailViewerForm::actOpenMessageExecute() {
  const QString chosen = AskOpenFileName();
  if (!chosen.isEmpty()) {
    OpenChosenFile(chosen);
  }
}

void TMailViewerForm::OpenChosenFile(const QString& path) {
  Run([this, path] { OpenMessageFile(WideToSystem(ToU16(path))); });
}

void TMailViewerForm::FillRecentMenu() {
  m_recentMenu->clear();
  const QStringList files = RecentFiles();
  if (files.isEmpty()) {
    m_recentMenu->addAction(LoadText(kRecentFilesEmpty))->setEnabled(false);
    return;
  }
  int number = 0;
  for (const QString& file : files) {
    ++number;
    // The number is the mnemonic; a "&" in the name is literal.
    QString name = QFileInfo(file).fileName();
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const QString text = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(name)
                                     : QStringLiteral("1&0 %1").arg(name);
    QAction* entry = m_recentMenu->addAction(text);
    entry->setToolTip(file);
    entry->setStatusTip(file);
    entry->setData(file);
    connect(entry, &QAction::triggered, this, [this, file] { OpenRecentFile(file); });
  }
  m_recentMenu->setToolTipsVisible(true);
}

void TMailViewerForm::OpenRecentFile(const QString& path) {
  if (!QFileInfo(path).isFile()) {
    RemoveRecentFile(path);
    ShowNotice(LoadText(kRecentFileMissing).arg(path));
    return;
  }
  OpenChosenFile(path);
}

void TMailViewerForm::ShowNotice(const QString& text) {
  QMessageBox box(QMessageBox::Information, ApplicationTitle(), text, QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("NoticeBox"));
  box.exec();
}

QString TMailViewerForm::WriteDraggedAttachment(QListWidgetItem* item) {
  QString path;
  Run([this, item, &path] {
    const auto index = item->data(Qt::UserRole).toULongLong();
    if (index >= m_controller->Document().Attachments.size()) {
      return;
    }
    path = QString::fromLocal8Bit(
        WriteAttachmentToWorkDir(m_controller->Document(), static_cast<std::size_t>(index))
            .c_str());
  });
  return path;
}

void TMailViewerForm::actSaveMessageAsExecute() {
  Run([this] {
    if (!MessageOpen()) {
      return;
    }
    const QString target =
        AskSaveMessageFileName(MessageCopyName(ToQString(m_controller->View().subject)));
    if (target.isEmpty() || !ConfirmUnencryptedCopy(target)) {
      return;
    }
    SaveMessageCopy(m_controller->Message(), target);
  });
}

void TMailViewerForm::actSaveAllAttachmentsExecute() {
  Run([this] {
    if (m_controller->Document().Attachments.empty()) {
      return;
    }
    const QString folder = AskSaveFolder();
    if (folder.isEmpty()) {
      return;
    }
    const std::vector<SaveTarget> targets = PlanSaveAll(m_controller->Document(), folder);
    QStringList existing;
    for (const SaveTarget& target : targets) {
      if (target.exists) {
        existing.append(target.name);
      }
    }
    ExistingFiles answer = ExistingFiles::Keep;
    if (!existing.isEmpty()) {
      const std::optional<ExistingFiles> chosen = AskReplaceExisting(folder, existing);
      if (!chosen) {
        return;
      }
      answer = *chosen;
    }
    const int saved = SaveAll(m_controller->Document(), targets, answer);
    m_statusText->setText(LoadText(kSaveAllDone).arg(saved).arg(folder));
  });
}

void TMailViewerForm::actHelpContentsExecute() {
  ShortcutsDialog dialog(this, LoadText(kHelpTitle), LoadText(kHelpText));
  dialog.exec();
}

void TMailViewerForm::actKeyboardShortcutsExecute() {
  ShortcutsDialog dialog(this, LoadText(kShortcutsTitle));
  dialog.exec();
}

void TMailViewerForm::actAboutExecute() {
  ShowAboutBox(this, QString::fromLocal8Bit(m_workDir.c_str()));
}

void TMailViewerForm::actForwardMessageExecute() {
  Run([this] { ForwardMessage(); });
}

void TMailViewerForm::actSaveInOutlookFolderExecute() {
  Run([this] { SaveInOutlookFolder(); });
}

outlook::ShownMessage TMailViewerForm::ShownMessage() const {
  return {m_controller->Message().Header(), m_controller->Document()};
}

void TMailViewerForm::SaveInOutlookFolder() {
  const outlook::ShownMessage shown = ShownMessage();
  outlook::SaveInOutlookFolder command(*m_mapiSession, shown);
  m_folderDialog->AllowSelectMsgStore = true;
  m_folderDialog->MsgStoreID = command.DefaultStoreId();
  if (!m_folderDialog->Execute()) {
    return;
  }
  command.Save(m_folderDialog->FolderID);
}

void TMailViewerForm::ForwardMessage() {
  outlook::ForwardMessage(*m_mapiSession, ShownMessage());
}

void TMailViewerForm::actCloseMessageExecute() {
  // The message stays loaded, but nothing decrypted stays on disk or in the view: attachments
  // are written again from memory when opened.
  Run([this] {
    ShowLogoPage();
    m_browser->Navigate(QUrl(QStringLiteral("about:blank")));
    platform::EmptyDirectory(m_workDir);
  });
}

void TMailViewerForm::actExitExecute() {
  close();
}

void TMailViewerForm::actShowHeaderExecute() {
  Run([this] {
    TTextViewerForm viewer(this);
    viewer.setWindowTitle(PlainCaption(Action("actShowHeader")->text()));
    viewer.SetLines(ToQStringList(HeaderViewerLines(m_controller->Message())));
    viewer.exec();
  });
}

void TMailViewerForm::actShowSourceExecute() {
  Run([this] {
    TTextViewerForm viewer(this);
    viewer.setWindowTitle(PlainCaption(Action("actShowSource")->text()));
    viewer.SetLines(ToQStringList(SourceViewerLines(m_controller->Message())));
    viewer.exec();
  });
}

void TMailViewerForm::actOpenAttachmentExecute() {
  Run([this] {
    const std::string path = WriteSelectedAttachment();
    if (!path.empty()) {
      LaunchDefaultApplication(QString::fromLocal8Bit(path.c_str()));
    }
  });
}

void TMailViewerForm::actOpenAttachmentWithExecute() {
  Run([this] {
    const std::string path = WriteSelectedAttachment();
    if (!path.empty()) {
      LaunchApplicationChooser(QString::fromLocal8Bit(path.c_str()));
    }
  });
}

void TMailViewerForm::actSaveAttachmentExecute() {
  Run([this] {
    const int index = SelectedAttachment();
    if (index < 0) {
      return;
    }
    const QString caption = m_attachmentView->selectedItems().front()->text();
    const QString target = AskSaveFileName(caption);
    if (target.isEmpty() || SelectedAttachment() != index) {
      return;
    }
    SaveAttachment(m_controller->Document(), static_cast<std::size_t>(index),
                   WideToSystem(ToU16(target)));
  });
}

void TMailViewerForm::actPrintExecute() {
  Run([this] {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(ToQString(m_controller->View().subject));
    if (AskPrinter(printer)) {
      PrintMessage(*m_controller, printer);
    }
  });
}

void TMailViewerForm::actExportPdfExecute() {
  Run([this] {
    const QString target = AskPdfFileName(PdfFileNameFor(*m_controller));
    if (!target.isEmpty()) {
      // The dialog has asked before an existing file is replaced.
      ExportMessagePdf(*m_controller, target, true);
    }
  });
}

void TMailViewerForm::AttachmentViewDblClick() {
  actOpenAttachmentExecute();
}

QString TMailViewerForm::AskOpenFileName() {
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("OpenDialog"));
  ConfigureOpenDialog(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  RememberFolder(QStringLiteral("open"), dialog.selectedFiles().front());
  return dialog.selectedFiles().front();
}

QString TMailViewerForm::AskSaveFileName(const QString& preset) {
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("SaveDialog"));
  ConfigureSaveDialog(dialog, preset);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  RememberFolder(QStringLiteral("save"), dialog.selectedFiles().front());
  return dialog.selectedFiles().front();
}

QString TMailViewerForm::AskSaveMessageFileName(const QString& preset) {
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("SaveMessageDialog"));
  ConfigureSaveDialog(dialog, preset);
  dialog.setWindowTitle(LoadText(kSaveAsTitle));
  dialog.setNameFilters({LoadText(kEmlFilesFilter), LoadText(kAllFilesFilter)});
  dialog.setDefaultSuffix(QStringLiteral("eml"));
  // The copy is created exclusively: a taken name is refused, never replaced.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  RememberFolder(QStringLiteral("save"), dialog.selectedFiles().front());
  return dialog.selectedFiles().front();
}

bool TMailViewerForm::ConfirmUnencryptedCopy(const QString& path) {
  QMessageBox box(QMessageBox::Warning, LoadText(kSaveAsTitle),
                  LoadText(kSaveAsUnencrypted).arg(path), QMessageBox::Save | QMessageBox::Cancel,
                  this);
  box.setObjectName(QStringLiteral("UnencryptedCopyBox"));
  box.setDefaultButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Save;
}

QString TMailViewerForm::AskSaveFolder() {
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("SaveAllDialog"));
  dialog.setWindowTitle(LoadText(kSaveAllTitle));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setDirectory(LastFolder(QStringLiteral("save")));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  RememberFolder(QStringLiteral("save"), dialog.selectedFiles().front());
  return dialog.selectedFiles().front();
}

std::optional<ExistingFiles> TMailViewerForm::AskReplaceExisting(const QString& folder,
                                                                 const QStringList& names) {
  QMessageBox box(QMessageBox::Question, LoadText(kSaveAllTitle),
                  LoadText(kSaveAllExisting).arg(folder, names.join(QLatin1Char('\n'))),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
  box.setObjectName(QStringLiteral("ReplaceExistingBox"));
  box.setDefaultButton(QMessageBox::No);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return ExistingFiles::Replace;
    case QMessageBox::No:
      return ExistingFiles::Keep;
    default:
      return std::nullopt;
  }
}

void TMailViewerForm::ConfigureOpenDialog(QFileDialog& dialog) {
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters({LoadText(kSealedFilesFilter), LoadText(kAllFilesFilter)});
  dialog.setDirectory(LastFolder(QStringLiteral("open")));
}

void TMailViewerForm::ConfigureSaveDialog(QFileDialog& dialog, const QString& preset) {
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDirectory(LastFolder(QStringLiteral("save")));
  dialog.selectFile(preset);
}

bool TMailViewerForm::AskPrinter(QPrinter& printer) {
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("PrintDialog"));
  return dialog.exec() == QDialog::Accepted;
}

QString TMailViewerForm::AskPdfFileName(const QString& preset) {
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("PdfDialog"));
  ConfigureSaveDialog(dialog, preset);
  dialog.setWindowTitle(LoadText(kExportPdfTitle));
  dialog.setNameFilter(LoadText(kPdfFilter));
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  RememberFolder(QStringLiteral("save"), dialog.selectedFiles().front());
  return dialog.selectedFiles().front();
}

void TMailViewerForm::LaunchUrl(const QUrl& url) {
  QDesktopServices::openUrl(url);
}

void TMailViewerForm::LaunchDefaultApplication(const QString& path) {
  OpenWithDefaultApplication(path, this,
                             [this, path](const QString& reason) { OfferOpenWith(path, reason); });
}

void TMailViewerForm::OfferOpenWith(const QString& path, const QString& reason) {
  QString text = LoadText(kNoApplication);
  text.replace(QStringLiteral("%s"), QFileInfo(path).fileName());
  QMessageBox box(QMessageBox::Warning, ApplicationTitle(), text + QStringLiteral("\n\n") + reason,
                  QMessageBox::Close, this);
  box.setObjectName(QStringLiteral("NoApplicationMessageBox"));
  QPushButton* openWith =
      box.addButton(Action("actOpenAttachmentWith")->text(), QMessageBox::AcceptRole);
  box.setDefaultButton(openWith);
  box.exec();
  if (box.clickedButton() == openWith) {
    Run([this, path] { LaunchApplicationChooser(path); });
  }
}

void TMailViewerForm::LaunchApplicationChooser(const QString& path) {
  OpenWithChooser(path, this);
}

}  // namespace qlx::reader::ui
