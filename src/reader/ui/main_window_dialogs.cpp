// The desktop's dialogs and programs the commands ask; tests put their own in place.

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include "reader/ui/i18n/code_texts.h"
#include "reader/ui/i18n/reader_texts.h"
#include "reader/ui/i18n/view_texts.h"
#include "reader/ui/main_window.h"
#include "reader/ui/reader_settings.h"
#include "reader/ui/save_copies.h"

namespace qlx::reader::ui {

// Returns an empty string when cancelled; otherwise remembers the chosen file's folder under the
// open key, so the next open dialog starts there.
QString TMailViewerForm::AskOpenFileName() {
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("OpenDialog"));
  ConfigureOpenDialog(dialog);
  // The selectedFiles check keeps front from running on an empty list.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  RememberFolder(QStringLiteral("open"), dialog.selectedFiles().front());
  return dialog.selectedFiles().front();
}

// Every save dialog here, for attachments, messages, folders and PDFs, shares the save key, so
// each starts where the last of them ended.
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

// A name typed without a suffix gets .eml appended, so note becomes note.eml.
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

// Only the Save button returns true; Cancel is the default, so Enter alone writes no unencrypted
// copy.
bool TMailViewerForm::ConfirmUnencryptedCopy(const QString& path) {
  QMessageBox box(QMessageBox::Warning, LoadText(kSaveAsTitle),
                  LoadText(kSaveAsUnencrypted).arg(path), QMessageBox::Save | QMessageBox::Cancel,
                  this);
  box.setObjectName(QStringLiteral("UnencryptedCopyBox"));
  box.setDefaultButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Save;
}

// Lets the user pick a folder only, starting in the last save folder, and returns empty on cancel.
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

// Lists the existing names one per line; Yes means Replace and No means Keep, while Cancel or
// closing the box gives nullopt and the caller saves nothing. No is the default button.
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

// Only an existing file can be accepted.
void TMailViewerForm::ConfigureOpenDialog(QFileDialog& dialog) {
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters({LoadText(kSealedFilesFilter), LoadText(kAllFilesFilter)});
  dialog.setDirectory(LastFolder(QStringLiteral("open")));
}

// Shared setup for every save dialog: save mode, the last save folder and the suggested name;
// callers add title, filters and suffix afterwards.
void TMailViewerForm::ConfigureSaveDialog(QFileDialog& dialog, const QString& preset) {
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDirectory(LastFolder(QStringLiteral("save")));
  dialog.selectFile(preset);
}

// The dialog writes the chosen printer and options into printer; true only when accepted.
bool TMailViewerForm::AskPrinter(QPrinter& printer) {
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("PrintDialog"));
  return dialog.exec() == QDialog::Accepted;
}

// Unlike the message dialog, this one keeps Qt's overwrite confirmation, which actExportPdfExecute
// relies on; a name without a suffix gets .pdf.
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

// Hands the link to the desktop's handler; whether it opened is not checked.
void TMailViewerForm::LaunchUrl(const QUrl& url) {
  QDesktopServices::openUrl(url);
}

}  // namespace qlx::reader::ui
