#pragma once

// The folder picker's window: the store list, the folder tree of the selected store and the
// chosen folder's name.

#include <QDialog>
#include <QTreeWidgetItem>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "outlook/picker/folder_dialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qlx::outlook {

class TViDuroSessionImpl;

inline constexpr const char* kNotMapiSession = "The session is not a MAPI session!";
inline constexpr const char* kFormRequiresExtendedMapi =
    "This action requires the use of Extended MAPI";
inline constexpr const char* kFormSessionNotActive = "The MAPISession must be active!";
inline constexpr const char* kNoValidStores = "There are no valid messagestores!";

// A node of the folder tree: the root node carries no folder.
class FolderNode : public QTreeWidgetItem {
 public:
  FolderNode(const QString& caption, int imageIndex, std::optional<TFolderInfo> info);

  const std::optional<TFolderInfo>& info() const { return m_info; }
  int imageIndex() const { return m_imageIndex; }

 private:
  std::optional<TFolderInfo> m_info;
  int m_imageIndex;
};

class TViDuroFolderForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 437;
  static constexpr int kClientHeight = 355;

  explicit TViDuroFolderForm(QWidget* owner);
  ~TViDuroFolderForm() override;

  // Checks the session, lists the stores `dialog` offers and fills the tree of the preselected
  // one. The chosen folder starts as the dialog's current result.
  void Prepare(TViDuroFolderDialog& dialog);
  // Drops the session once the window has closed.
  void Finish();

  // The folder of the highlighted row; nothing when the row is the store's root or none is
  // highlighted.
  std::optional<TFolderInfo> Chosen() const;
  // The error a rebuild of the tree raised while the window was open; it closed the window.
  std::exception_ptr TakeError() { return std::exchange(m_error, nullptr); }

  QComboBox* StoreList() const { return m_stores; }
  QTreeWidget* FolderTree() const { return m_tree; }
  QLineEdit* FolderEdit() const { return m_folderName; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }

 private:
  void FillStoreList(TViDuroFolderDialog& dialog);
  void FillTree();
  void StoreChanged();
  void NodeChanged(QTreeWidgetItem* current);

  QComboBox* m_stores = nullptr;
  QTreeWidget* m_tree = nullptr;
  QLineEdit* m_folderName = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;

  std::shared_ptr<TViDuroSessionImpl> m_session;
  int m_displayFolderTypes = kAllFolderTypes;
  mapi::EntryId m_initialFolderId;
  std::exception_ptr m_error;
};

}  // namespace qlx::outlook
