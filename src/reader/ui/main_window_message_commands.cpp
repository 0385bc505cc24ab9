// The commands on the open message and the window: open (dialog, recent files), save as,
// forward and save in a mail folder, close, header and source, print and PDF, help.

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>

#include "outlook/commands/forward_message.h"
#include "outlook/commands/save_in_folder.h"
#include "outlook/picker/folder_dialog.h"
#include "platform/directory.h"
#include "reader/core/attachments.h"
#include "reader/core/conversions.h"
#include "reader/ui/application_title.h"
#include "reader/ui/help_dialogs.h"
#include "reader/ui/i18n/code_texts.h"
#include "reader/ui/i18n/reader_texts.h"
#include "reader/ui/main_window.h"
#include "reader/ui/mnemonics.h"
#include "reader/ui/print/print_commands.h"
#include "reader/ui/qt_text.h"
#include "reader/ui/recent_files.h"
#include "reader/ui/save_copies.h"
#include "reader/ui/text_viewer_form.h"
#include "reader/ui/view/message_browser.h"

namespace qlx::reader::ui {

// An empty result means the dialog was cancelled, and nothing is opened.
void TMailViewerForm::actOpenMessageExecute() {
  const QString chosen = AskOpenFileName();
  if (!chosen.isEmpty()) {
    OpenChosenFile(chosen);
  }
}

// Converts the Qt path to UTF-16 and then to the system encoding before OpenMessageFile runs it
// inside Run.
void TMailViewerForm::OpenChosenFile(const QString& path) {
  Run([this, path] { OpenMessageFile(WideToSystem(ToU16(path))); });
}

// Rebuilt from RecentFiles each time the submenu opens; an empty list gives one disabled
// placeholder entry. The first nine files get the mnemonics 1 to 9 and the tenth gets 0, so a
// third file a&b.eml shows as "&3 a&&b.eml".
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
    // The full path rides in tooltip, status tip and data, and the connected lambda keeps its own
    // copy.
    entry->setData(file);
    connect(entry, &QAction::triggered, this, [this, file] { OpenRecentFile(file); });
  }
  // Menus hide tooltips unless asked, so this shows each entry's full path on hover.
  m_recentMenu->setToolTipsVisible(true);
}

// A path that is no longer a file is dropped from the recent list and reported, and no open is
// tried.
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

// Nothing happens without an open message; the suggested name comes from the subject, and
// cancelling either the file dialog or the unencrypted copy warning writes nothing.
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

// Pairs the message header with the document, the form both Outlook commands take.
outlook::ShownMessage TMailViewerForm::ShownMessage() const {
  return {m_controller->Message().Header(), m_controller->Document()};
}

// The folder dialog may pick a store and starts at the command's default store; a cancelled dialog
// saves nothing, otherwise the message goes into the chosen FolderID.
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
    // The view leaves the message before the work folder is emptied.
    ShowLogoPage();
    m_browser->Navigate(QUrl(QStringLiteral("about:blank")));
    platform::EmptyDirectory(m_workDir);
  });
}

void TMailViewerForm::actExitExecute() {
  // Goes through Qt's close handling rather than quitting directly.
  close();
}

void TMailViewerForm::actShowHeaderExecute() {
  Run([this] {
    TTextViewerForm viewer(this);
    // Titled after the action's current caption as PlainCaption returns it.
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

void TMailViewerForm::actPrintExecute() {
  Run([this] {
    // High resolution mode, with the subject as the document name shown to the print system.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(ToQString(m_controller->View().subject));
    if (AskPrinter(printer)) {
      PrintMessage(*m_controller, printer);
    }
  });
}

void TMailViewerForm::actExportPdfExecute() {
  Run([this] {
    // The suggested name comes from PdfFileNameFor; an empty result means cancel.
    const QString target = AskPdfFileName(PdfFileNameFor(*m_controller));
    if (!target.isEmpty()) {
      // The dialog has asked before an existing file is replaced.
      ExportMessagePdf(*m_controller, target, true);
    }
  });
}

}  // namespace qlx::reader::ui
