/*
 * Runs the folder picker. The component checks its session and lets its form window fill and show
 * the store list and the folder tree. It copies the highlighted folder's ids and names into its
 * public fields only when the user confirms.
 */
#include "outlook/picker/folder_dialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <stdexcept>

#include "outlook/layer/session.h"
#include "outlook/picker/folder_form.h"

namespace qlx::outlook {
namespace {

// Centres `window` on `owner`'s window, or on the screen when there is no owner.
void CentreOn(QWidget& window, const QWidget* owner) {
  QRect area;
  if (owner != nullptr) {
    area = owner->window()->frameGeometry();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  if (area.isValid()) {
    // This aligns the two centres. For an area centred at (500, 400) and a 437 by 355 window,
    // whose rect centre is (218, 177), the window moves to (282, 223).
    window.move(area.center() - window.rect().center());
  }
}

}  // namespace

TViDuroFolderDialog::TViDuroFolderDialog(QWidget* owner)
    : QObject(owner), m_owner(owner), m_form(new TViDuroFolderForm(owner)) {
  setObjectName(QStringLiteral("ViDuroFolderDialog"));
}

TViDuroFolderDialog::~TViDuroFolderDialog() {
  // The form's parent is the owner, not this object, so only this line ends the form together with
  // the component. The QPointer gives null once the owner has deleted the form.
  delete m_form.data();
}

TViDuroFolderForm* TViDuroFolderDialog::Form() const {
  return m_form.data();
}

bool TViDuroFolderDialog::Execute() {
  if (MapiSession == nullptr) {
    throw std::runtime_error(kNoSessionAssigned);
  }
  if (!MapiSession->Active()) {
    throw std::runtime_error(kSessionNotActive);
  }
  if (MapiSession->Impl() == nullptr || !MapiSession->Impl()->Extended()) {
    throw std::runtime_error(kExtendedMapiRequired);
  }
  if (m_form == nullptr) {
    m_form = new TViDuroFolderForm(m_owner);
  }
  TViDuroFolderForm& form = *m_form;
  // Drops the form's session however Execute leaves, including when Prepare or the rethrow below
  // throws.
  struct Finish {
    TViDuroFolderForm& form;
    ~Finish() { form.Finish(); }
  } finish{form};

  form.setWindowTitle(Caption);
  form.Prepare(*this);
  CentreOn(form, m_owner);
  const int result = form.exec();
  if (std::exception_ptr error = form.TakeError()) {
    std::rethrow_exception(error);
  }
  // The results come from the row the window showed highlighted, never from an earlier run.
  const std::optional<TFolderInfo> chosen = form.Chosen();
  if (result != QDialog::Accepted || !chosen) {
    return false;
  }
  FolderID = chosen->folderId;
  FolderName = chosen->folderName;
  SelectedMsgStoreID = chosen->storeId;
  MsgStoreName = chosen->storeName;
  return true;
}

}  // namespace qlx::outlook
