/*
 * Builds the reader's main window and runs the path of a message from file to screen. FormCreate
 * sets up the working directory, the controller and the Outlook session, then actions, pages and
 * menus, translates the window and only then adds shortcuts and mnemonics. The first showEvent
 * centres the window and queues FormActivate, which opens the first command-line file through Run.
 * OpenMessageFile lets the controller decrypt and describe the message, ShowRenderedMessage fills
 * header, notices, attachment list and browser from that view, and WebBrowserNavigateComplete2
 * locks navigation once the body has loaded. The destructor removes the working directory.
 */
#include "reader/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "outlook/layer/session.h"
#include "outlook/picker/folder_dialog.h"
#include "platform/file_io.h"
#include "reader/core/conversions.h"
#include "reader/core/workspace.h"
#include "reader/ui/action_icons.h"
#include "reader/ui/application_title.h"
#include "reader/ui/attachment_list_view.h"
#include "reader/ui/dialog_passphrase_prompt.h"
#include "reader/ui/extension_icon.h"
#include "reader/ui/header_panel.h"
#include "reader/ui/i18n/code_texts.h"
#include "reader/ui/i18n/view_texts.h"
#include "reader/ui/logo_page.h"
#include "reader/ui/mapi_status.h"
#include "reader/ui/mnemonics.h"
#include "reader/ui/preferred_font.h"
#include "reader/ui/qt_text.h"
#include "reader/ui/reader_settings.h"
#include "reader/ui/recent_files.h"
#include "reader/ui/recipient_label.h"
#include "reader/ui/sealed_file_drop.h"
#include "reader/ui/shell/file_association.h"
#include "reader/ui/standard_shortcuts.h"
#include "reader/ui/text_message_form.h"
#include "reader/ui/translation_hooks.h"
#include "reader/ui/view/find_bar.h"
#include "reader/ui/view/link_prompt.h"
#include "reader/ui/view/loaded_body.h"
#include "reader/ui/view/message_browser.h"
#include "reader/ui/view/notice_bar.h"
#include "reader/ui/view/status_text.h"
#include "reader/ui/view/zoom_control.h"

namespace qlx::reader::ui {
namespace {

constexpr int kClientWidth = 593;
// Client height without the menu bar, which FormCreate adds when sizing the window.
constexpr int kClientHeight = 556;
constexpr int kStatusBarHeight = 19;
// Also subtracted when the splitter sizes are set for a message.
constexpr int kSplitterWidth = 3;
// Starting height of the attachment list before any message sets its size.
constexpr int kAttachmentDesignHeight = 26;

QString FromSystem(const std::string& text) {
  return ToQString(SystemToWide(text));
}

}  // namespace

TMailViewerForm::TMailViewerForm(QStringList arguments, std::string workDir, QWidget* parent)
    : QMainWindow(parent), m_arguments(std::move(arguments)), m_workDir(std::move(workDir)) {
  setObjectName(QStringLiteral("TMailViewerForm"));
  FormCreate();
}

// The error_code overload of remove_all does not throw; a directory that cannot be removed is left
// behind.
TMailViewerForm::~TMailViewerForm() {
  // FormDestroy: the working directory goes with everything in it; failure is ignored.
  std::error_code ignored;
  std::filesystem::remove_all(m_workDir, ignored);
}

void TMailViewerForm::FormCreate() {
  // A window given no working directory makes its own; the destructor removes it either way.
  if (m_workDir.empty()) {
    m_workDir = CreateWorkDir();
  }
  m_controller = std::make_unique<MessageController>(m_workDir);
  m_mapiSession = std::make_unique<outlook::TViDuroSession>(MapiRegistryPaths());
  m_mapiSession->SetUseOnlineStore(false);
  // Asked each time it is needed, so it gives the window active at that moment, or 0 when none of
  // the program's windows is active.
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

  // The design font is set before the widgets are built so they inherit it; ApplyPreferredFont may
  // replace it afterwards.
  QFont designFont(QStringLiteral("Arial"));
  designFont.setPixelSize(11);
  setFont(designFont);
  setWindowIcon(ApplicationIcon());
  // Actions come first: BuildViewTools inside BuildPages looks them up by name.
  BuildActions();
  BuildPages();
  BuildMenus();

  // m_statusText is created in BuildPages, so this must follow it.
  const MapiStatus mapi = ReadMapiStatus();
  m_mapiLevel = mapi.level;
  m_statusText->setText(mapi.statusText);

  ApplyPreferredFont(this, QStringLiteral("@Arial Unicode MS"));
  // Translation runs once all widgets exist, so every text built so far is covered.
  TranslateWindow(this);
  setWindowTitle(MainWindowCaption());
  // Keys and mnemonics come after translation: the catalog knows the captions without them.
  ApplyShortcuts(this, MainWindowShortcuts());
  AssignMnemonics(menuBar());
  AssignMnemonics(m_attachmentMenu);
  // The client area holds toolbar, pages and status bar; the menu bar comes on top of it.
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  // ShowLogoPage also recomputes the actions, so they start in the no-message state.
  ShowLogoPage();
}

void TMailViewerForm::BuildPages() {
  m_pages = new QStackedWidget(this);
  m_pages->setObjectName(QStringLiteral("PageControl1"));
  setCentralWidget(m_pages);

  // The logo page is added first and the reader page last, both to the same stack.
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
  // A starting height; each message sets its own from the view.
  m_topPanel->setFixedHeight(kTopPanelHeightWithoutCc);
  auto* topLayout = new QVBoxLayout(m_topPanel);
  topLayout->setContentsMargins(0, 0, 0, 0);
  m_header = new HeaderPanel(m_topPanel);
  topLayout->addWidget(m_header);
  readerLayout->addWidget(m_topPanel);

  m_splitter = new QSplitter(Qt::Vertical, m_readerPage);
  m_splitter->setObjectName(QStringLiteral("Splitter1"));
  m_splitter->setHandleWidth(kSplitterWidth);
  // Neither the browser nor the list can be dragged down to nothing.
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
  // The find bar sits between the notices and the browser; the zoom control is owned by the
  // window.
  m_findBar = new FindBar(m_browser, m_browserPanel);
  browserLayout->addWidget(m_findBar);
  browserLayout->addWidget(m_browser, 1);
  m_zoom = new ZoomControl(m_browser, ReaderSettingsPath(), this);
  // Needs the find bar, zoom control, browser and notice bar made above.
  BuildViewTools();
  m_splitter->addWidget(m_browserPanel);

  auto* attachmentView = new AttachmentListView(m_splitter);
  // The typed pointer is kept for the list's own signal and file writer below.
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
  // The browser takes any extra height; the list keeps its size when the window is resized.
  m_splitter->setStretchFactor(0, 1);
  m_splitter->setStretchFactor(1, 0);
  // Hidden until a message says it has attachments.
  m_attachmentView->hide();
  m_pages->addWidget(m_readerPage);

  connect(m_attachmentView, &QListWidget::itemSelectionChanged, this,
          &TMailViewerForm::ActionListUpdate);
  connect(m_attachmentView, &QListWidget::customContextMenuRequested, this,
          [this](const QPoint& at) {
            // Actions are recomputed before the menu pops up, so its entries match the current
            // selection; the point comes in viewport coordinates.
            ActionListUpdate();
            m_attachmentMenu->popup(m_attachmentView->viewport()->mapToGlobal(at));
          });
  connect(m_attachmentView, &QListWidget::doubleClicked, this,
          &TMailViewerForm::AttachmentViewDblClick);
  connect(attachmentView, &AttachmentListView::openRequested, this,
          &TMailViewerForm::actOpenAttachmentExecute);
  attachmentView->SetFileWriter(
      [this](QListWidgetItem* item) { return WriteDraggedAttachment(item); });

  // Set once here and again after a body loads, when the view's focus widget exists.
  ApplyTabOrder();

  // A file dropped on the window goes through the same path as File > Open.
  auto* drop = new SealedFileDrop([this](const QString& path) { OpenChosenFile(path); }, this);
  drop->Watch(this);

  connect(m_browser, &MessageBrowser::navigateComplete, this,
          &TMailViewerForm::WebBrowserNavigateComplete2);
  connect(m_browser, &MessageBrowser::navigationRefused, this,
          &TMailViewerForm::WebBrowserNavigationRefused);

  QStatusBar* status = statusBar();
  status->setObjectName(QStringLiteral("StatusBar"));
  status->setFixedHeight(kStatusBarHeight);
  status->setSizeGripEnabled(true);
  m_statusText = AddStatusText(status, m_browser);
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
    // LaunchUrl is virtual, so tests can replace what a confirmed link does.
    if (ConfirmOpenLink(this, url)) {
      LaunchUrl(url);
    }
  });
  connect(m_browser, &MessageBrowser::remoteBlockedChanged, this, [this](int count) {
    // A count of 0 gives an empty text under the same key.
    m_notices->SetNotice(QStringLiteral("remote"), RemoteBlockedNotice(count));
  });
}

void TMailViewerForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only the first show centres the window and opens the argument; later shows only run the base
  // handler.
  if (m_shown) {
    return;
  }
  m_shown = true;
  if (const QScreen* screen = this->screen()) {
    const QRect frame = frameGeometry();
    // Example: screen centre (960, 520) and a 609x620 frame move the window to (656, 210).
    move(screen->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
  }
  FormShow();
  // The argument is opened once, after the window has first appeared.
  QMetaObject::invokeMethod(this, &TMailViewerForm::FormActivate, Qt::QueuedConnection);
}

void TMailViewerForm::FormShow() {
  // Registration is skipped when the program runs from its build tree, and any exception it throws
  // is swallowed.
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
  // Run reports any error and recomputes the actions; the path is captured by value for the call.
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
  // The title follows the subject of the view the controller holds now.
  setWindowTitle(MessageWindowTitle(ToQString(m_controller->View().subject)));
  ActionListUpdate();
}

void TMailViewerForm::OpenMessageFile(const std::string& path) {
  DialogPassphrasePrompt prompt(this);
  // False means nothing was opened: no recent entry, no remembered folder, the page stays.
  if (!m_controller->OpenMessageFile(path, prompt)) {
    return;
  }
  const QString opened = QFile::decodeName(QByteArray::fromStdString(m_controller->SealedPath()));
  AddRecentFile(opened);
  // The Open dialog starts where the last message came from, however it was opened.
  RememberFolder(QStringLiteral("open"), opened);
  // The view is filled before the reader page is shown.
  ShowRenderedMessage();
  ShowReaderPage();
}

void TMailViewerForm::ShowRenderedMessage() {
  const MessageView& view = m_controller->View();
  // Unlocked so the blank page and the body can load; clearing m_bodyUrl keeps the blank page from
  // being taken for the body.
  m_browser->SetNavigationLocked(false);
  m_bodyUrl = QUrl();
  // A message without a body file never becomes locked.
  m_lockOnBodyLoad = !view.bodyFile.empty();
  // Clears the previous message from the view.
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
    // The attachment's index in the message, not its row in the list.
    item->setData(Qt::UserRole, static_cast<qulonglong>(entry.index));
    item->setToolTip(item->text());
  }
  // The list's inner height, then the list at the bottom of the page with the splitter above.
  const int frame = 2 * m_attachmentView->frameWidth();
  // Example: an inner height of 40 and a 1-pixel frame give 42; a 400-pixel splitter then gets
  // sizes {355, 42}, and the browser never goes below 0.
  const int listHeight = view.attachmentListHeight + frame;
  m_splitter->setSizes(
      {std::max(0, m_splitter->height() - listHeight - kSplitterWidth), listHeight});

  // The body is loaded last, after every other panel holds the new message.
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
  // The body counts as plain text when its file is named mail.txt.
  const bool plainText = body && url.fileName() == QLatin1String("mail.txt");
  // Every completed load is finished this way; only the body's completion runs the work inside the
  // callback.
  FinishLoadedBody(m_browser->page(), m_controller->Document().InlineMap, plainText,
                   [this, body](const QStringList& remote) {
                     if (body) {
                       // The view's focus widget exists now, so the tab order is set again to
                       // include it.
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
  // A refused navigation is reported as a text message.
  ShowTextMessage(LoadText(kNavigationDisabled));
}

}  // namespace qlx::reader::ui
