#pragma once

// The folder picker: a modal dialog listing the session's message stores and the folder tree
// of one of them; Execute returns the folder the user picked.

#include <QObject>
#include <QString>
#include <functional>

#include "outlook/mapi/prop_value.h"

class QWidget;

namespace qlx::outlook {

class TViDuroMsgStore;
class TViDuroSession;

// The folder types DisplayFolderTypes selects from, one bit each in this order.
enum TDispFolderType {
  dftUnknown,
  dftInbox,
  dftOutbox,
  dftDeleted,
  dftSentItems,
  dftIPMRoot,
  dftSearch,
  dftCommon,
  dftPersonal,
  dftContact,
  dftAppointment,
  dftJournal,
  dftStickyNote,
  dftTask,
  dftDraft,
  dftJunkFolder,
  dftSyncIssues
};
inline constexpr int kAllFolderTypes = 0x1FFFF;

// The data of a folder node.
struct TFolderInfo {
  mapi::EntryId storeId;
  std::u16string storeName;
  mapi::EntryId folderId;
  std::u16string folderName;
};

class TViDuroFolderDialog : public QObject {
  Q_OBJECT

 public:
  using ValidStoreEvent =
      std::function<void(TViDuroFolderDialog& owner, TViDuroMsgStore& store, bool& accept)>;

  // `owner` is the window the dialog is centred on.
  explicit TViDuroFolderDialog(QWidget* owner);
  ~TViDuroFolderDialog() override;

  QString Caption = QStringLiteral("Select a folder..");
  bool AllowSelectMsgStore = true;
  int DisplayFolderTypes = kAllFolderTypes;
  ValidStoreEvent OnIsValidMessageStore;
  TViDuroSession* MapiSession = nullptr;

  // In: the store to preselect.
  mapi::EntryId MsgStoreID;
  // Out, set when Execute returns true.
  mapi::EntryId FolderID;
  std::u16string FolderName;
  mapi::EntryId SelectedMsgStoreID;
  std::u16string MsgStoreName;

  // Shows the dialog modally; true when the user confirmed with OK.
  bool Execute();

 private:
  QWidget* m_owner;
};

}  // namespace qlx::outlook
