// The commands on the attachment list: open, open with, save one, save all, and the file a
// drag out of the list carries.

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include "reader/core/attachments.h"
#include "reader/core/conversions.h"
#include "reader/ui/application_title.h"
#include "reader/ui/i18n/code_texts.h"
#include "reader/ui/i18n/reader_texts.h"
#include "reader/ui/main_window.h"
#include "reader/ui/qt_text.h"
#include "reader/ui/save_copies.h"
#include "reader/ui/shell/desktop_open.h"
#include "reader/ui/shell/open_with.h"

namespace qlx::reader::ui {

// Reads the attachment index stored under Qt::UserRole of the first selected item; with 3
// attachments an item holding 5 gives -1, as does an empty selection. An item without that data
// converts to 0 and so names the first attachment.
int TMailViewerForm::SelectedAttachment() const {
  const QList<QListWidgetItem*> selected = m_attachmentView->selectedItems();
  if (selected.isEmpty()) {
    return -1;
  }
  const auto index = selected.front()->data(Qt::UserRole).toULongLong();
  return index < m_controller->Document().Attachments.size() ? static_cast<int>(index) : -1;
}

// Writes the selected attachment into the work folder and returns its path, or an empty string
// when nothing is selected, which the open commands take as nothing to do.
std::string TMailViewerForm::WriteSelectedAttachment() {
  const int index = SelectedAttachment();
  if (index < 0) {
    return {};
  }
  return WriteAttachmentToWorkDir(m_controller->Document(), static_cast<std::size_t>(index));
}

// Uses the dragged item's own index, not the selection, and returns an empty path when that index
// is out of range or the lambda stops before assigning it.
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

// Stops without asking anything when the message has no attachments or the folder dialog is
// cancelled; the replace question comes only when PlanSaveAll marks some target as existing, and
// cancelling it saves nothing.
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
    // The text takes the saved count first and the folder second, in the order of the arg calls.
    m_statusText->setText(LoadText(kSaveAllDone).arg(saved).arg(folder));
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
    // The list item's caption becomes the suggested file name.
    const QString caption = m_attachmentView->selectedItems().front()->text();
    const QString target = AskSaveFileName(caption);
    // The selection is checked again after the modal dialog, and nothing is saved unless it still
    // names the same attachment.
    if (target.isEmpty() || SelectedAttachment() != index) {
      return;
    }
    SaveAttachment(m_controller->Document(), static_cast<std::size_t>(index),
                   WideToSystem(ToU16(target)));
  });
}

void TMailViewerForm::AttachmentViewDblClick() {
  actOpenAttachmentExecute();
}

// Shown when the default application cannot open the file: the text gets the bare file name in
// place of its %s, and a button labelled like the Open with action starts the chooser.
void TMailViewerForm::OfferOpenWith(const QString& path, const QString& reason) {
  QString text = LoadText(kNoApplication);
  text.replace(QStringLiteral("%s"), QFileInfo(path).fileName());
  QMessageBox box(QMessageBox::Warning, ApplicationTitle(), text + QStringLiteral("\n\n") + reason,
                  QMessageBox::Close, this);
  box.setObjectName(QStringLiteral("NoApplicationMessageBox"));
  // The file name comes from the message: never read as markup (a link in it would bypass the
  // question every link of the message gets).
  box.setTextFormat(Qt::PlainText);
  QPushButton* openWith =
      box.addButton(Action("actOpenAttachmentWith")->text(), QMessageBox::AcceptRole);
  box.setDefaultButton(openWith);
  box.exec();
  // Only the added button leads on; Close or dismissing the box does nothing more.
  if (box.clickedButton() == openWith) {
    Run([this, path] { LaunchApplicationChooser(path); });
  }
}

void TMailViewerForm::LaunchDefaultApplication(const QString& path) {
  OpenWithDefaultApplication(path, this,
                             [this, path](const QString& reason) { OfferOpenWith(path, reason); });
}

void TMailViewerForm::LaunchApplicationChooser(const QString& path) {
  OpenWithChooser(path, this);
}

}  // namespace qlx::reader::ui
