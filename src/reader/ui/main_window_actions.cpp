// The window's actions: the table that makes them and wires each to its command, the menus,
// the toolbar and the attachment list's menu that show them, and their enabled states.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "reader/ui/action_icons.h"
#include "reader/ui/main_window.h"
#include "reader/ui/view/tool_shortcuts.h"

namespace qlx::reader::ui {

namespace {

// Fixed toolbar height set in BuildMenus, where the toolbar shows 24 by 24 pixel icons.
constexpr int kToolBarHeight = 41;

// One row per window action: BuildActions makes its QAction, Action finds it by name, and
// ActionListUpdate picks its flag out of ActionEnabling through the member pointer. Rows may share
// a flag, as both print rows share print.
struct ActionEntry {
  const char* name;  // the object name translation and tests find the action by
  const char* category;
  const char* caption;
  const char* hint;
  // Index passed to ActionIcon; a negative value, as -1 in the table, leaves the action without an
  // icon.
  int icon;
  void (TMailViewerForm::*execute)();  // null for the view tools, which BuildViewTools wires
  bool ActionEnabling::*enabled;       // null when the action is always enabled
};

using W = TMailViewerForm;
using E = ActionEnabling;

// clang-format off
const ActionEntry kActions[] = {
    {"actOpenMessage", "File", "Open...", "Open encrypted message", kIconOpen,
     &W::actOpenMessageExecute, nullptr},
    {"actForwardMessage", "File", "Forward message", "Forward message", kIconForward,
     &W::actForwardMessageExecute, &E::forwardMessage},
    {"actSaveInOutlookFolder", "File", "Save in Outlook folder", "Save message in outlook folder",
     kIconSaveInOutlookFolder, &W::actSaveInOutlookFolderExecute, &E::saveInOutlookFolder},
    {"actCloseMessage", "File", "Close", "Close message", kIconClose,
     &W::actCloseMessageExecute, &E::closeMessage},
    {"actExit", "File", "Exit", "Exit", kIconExit, &W::actExitExecute, nullptr},
    {"actShowHeader", "View", "Message header", nullptr, kIconMessageHeader,
     &W::actShowHeaderExecute, &E::showHeader},
    {"actShowSource", "View", "Message source", nullptr, kIconMessageSource,
     &W::actShowSourceExecute, &E::showSource},
    {"actOpenAttachment", "Attachment", "Open", nullptr, -1,
     &W::actOpenAttachmentExecute, &E::openAttachment},
    {"actOpenAttachmentWith", "Attachment", "Open with...", nullptr, -1,
     &W::actOpenAttachmentWithExecute, &E::openAttachmentWith},
    {"actSaveAttachment", "Attachment", "Save attachment", nullptr, -1,
     &W::actSaveAttachmentExecute, &E::saveAttachment},
    {"actSaveMessageAs", "File", "Save message as...", "Save the decrypted message as a file", -1,
     &W::actSaveMessageAsExecute, &E::saveMessageAs},
    {"actSaveAllAttachments", "Attachment", "Save all attachments...",
     "Save every attachment into a folder", -1,
     &W::actSaveAllAttachmentsExecute, &E::saveAllAttachments},
    {"actHelpContents", "Help", "Help contents", nullptr, -1, &W::actHelpContentsExecute, nullptr},
    {"actKeyboardShortcuts", "Help", "Keyboard shortcuts", nullptr, -1,
     &W::actKeyboardShortcutsExecute, nullptr},
    {"actAbout", "Help", "About", nullptr, -1, &W::actAboutExecute, nullptr},
    {"actPrint", "File", "Print...", "Print the message", -1, &W::actPrintExecute, &E::print},
    {"actExportPdf", "File", "Export as PDF...", "Save the message as a PDF file", -1,
     &W::actExportPdfExecute, &E::print},
    {"actFind", "View", "Find...", "Find text in the message", -1, nullptr, &E::find},
    {"actFindNext", "View", "Find next", nullptr, -1, nullptr, &E::find},
    {"actFindPrevious", "View", "Find previous", nullptr, -1, nullptr, &E::find},
    {"actZoomIn", "View", "Zoom in", nullptr, -1, nullptr, &E::zoom},
    {"actZoomOut", "View", "Zoom out", nullptr, -1, nullptr, &E::zoom},
    {"actZoomReset", "View", "Actual size", nullptr, -1, nullptr, &E::zoom},
};
// clang-format on

}  // namespace

// Must run before BuildMenus and ActionListUpdate, which look the actions up by name. Each action
// is a direct child of the window, and the menus, toolbar and popup share these objects, so one
// setEnabled call shows everywhere.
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
    // Asks for the icon in menus too, not only on the toolbar buttons.
    action->setIconVisibleInMenu(true);
    // Rows without a command get no connection here; triggering one before something else connects
    // it reaches no receiver.
    if (entry.execute != nullptr) {
      connect(action, &QAction::triggered, this, entry.execute);
    }
  }
  ApplyToolShortcuts(this);
}

// Searches direct children only and returns null for an unknown name; callers such as
// ActionListUpdate use the result without a check, so names must match a table row exactly.
QAction* TMailViewerForm::Action(const char* name) const {
  return findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// Places the actions by name; one action may sit in several places, as Save all attachments does
// in File and in the attachment popup.
void TMailViewerForm::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu"));
  QMenu* file = bar->addMenu(QStringLiteral("File"));
  file->setObjectName(QStringLiteral("File1"));
  file->addAction(Action("actOpenMessage"));
  // Rebuilt by FillRecentMenu each time it is about to open, so it lists the recent files as they
  // are at that moment.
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
  // Each menu recomputes enabled states just before it opens; the toolbar has no such hook here,
  // so its buttons keep the states the last ActionListUpdate call set.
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

  // Created hidden, with the window as its parent and owner; nothing in this method shows it.
  m_attachmentMenu = new QMenu(this);
  m_attachmentMenu->setObjectName(QStringLiteral("AttachmentViewPopupMenu"));
  m_attachmentMenu->addAction(Action("actOpenAttachment"));
  m_attachmentMenu->addAction(Action("actOpenAttachmentWith"));
  m_attachmentMenu->addAction(Action("actSaveAttachment"));
  m_attachmentMenu->addSeparator();
  m_attachmentMenu->addAction(Action("actSaveAllAttachments"));
  // The default item, shown in bold.
  m_attachmentMenu->setDefaultAction(Action("actOpenAttachment"));
  // So Open, Open with and Save attachment follow the selection at the moment the popup appears.
  connect(m_attachmentMenu, &QMenu::aboutToShow, this, &TMailViewerForm::ActionListUpdate);
}

// ComputeActionEnabling turns the window's state into one flag per kind of command, and each row
// pointing at a flag takes it. Rows with a null pointer are never touched and keep a new QAction's
// enabled state.
void TMailViewerForm::ActionListUpdate() {
  ActionInputs inputs;
  inputs.mapiLevel = m_mapiLevel;
  inputs.messageOpen = MessageOpen();
  inputs.readerPageShown = ReaderPageShown();
  // SelectedAttachment gives -1 both for no selection and for an index beyond the attachment list,
  // so either counts as nothing selected.
  inputs.attachmentSelected = SelectedAttachment() >= 0;
  inputs.attachmentCount = static_cast<int>(m_controller->Document().Attachments.size());
  const ActionEnabling e = ComputeActionEnabling(inputs);
  for (const ActionEntry& entry : kActions) {
    if (entry.enabled != nullptr) {
      // Reads the flag the row's member pointer names, as e.print for actPrint and actExportPdf.
      Action(entry.name)->setEnabled(e.*entry.enabled);
    }
  }
}

}  // namespace qlx::reader::ui
