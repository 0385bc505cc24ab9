#pragma once

// The folder picker: a modal dialog listing the session's message stores and the folder tree
// of one of them; Execute returns the folder the user picked.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "outlook/mapi/prop_value.h"

class QWidget;

namespace qlx::outlook {

class TViDuroFolderForm;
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

inline constexpr const char* kNoSessionAssigned = "There is no MAPI Session component assigned!";
inline constexpr const char* kSessionNotActive = "The assigned MAPI Session is not active!";
inline constexpr const char* kExtendedMapiRequired =
    "The MAPI Folder Dialog requires Extended MAPI!";

// The dialog's window is made with the component and lives as long as it, as a child of the
// owner: translating the owner's window translates the dialog's texts and Caption too.
class TViDuroFolderDialog : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString Caption MEMBER Caption)
  Q_PROPERTY(bool AllowSelectMsgStore MEMBER AllowSelectMsgStore)
  Q_PROPERTY(int DisplayFolderTypes MEMBER DisplayFolderTypes)

 public:
  using ValidStoreEvent =
      std::function<void(TViDuroFolderDialog& owner, TViDuroMsgStore& store, bool& accept)>;

  // `owner` is the window the dialog is centred on.
  explicit TViDuroFolderDialog(QWidget* owner);
  ~TViDuroFolderDialog() override;

  QString Caption = QStringLiteral("Select a folder..");
  bool AllowSelectMsgStore = true;
  int DisplayFolderTypes = kAllFolderTypes;
  // Called for every store of the session with whether it would be offered; the handler's
  // answer decides.
  ValidStoreEvent OnIsValidMessageStore;
  TViDuroSession* MapiSession = nullptr;

  // In: the store to preselect.
  mapi::EntryId MsgStoreID;
  // Out, set when Execute returns true, from the folder row highlighted at OK. FolderID is also
  // in: its folder is highlighted at first when the shown store has it, else the store's Inbox.
  // The store's root row is no folder: OK is disabled on it.
  mapi::EntryId FolderID;
  std::u16string FolderName;
  mapi::EntryId SelectedMsgStoreID;
  std::u16string MsgStoreName;

  // Shows the dialog modally; true when the user confirmed with OK. The refusals raise plain
  // errors; MAPI failures while building the tree raise the layer's errors, also when the user
  // picked another store (the dialog then closes).
  bool Execute();

  // The dialog's window, for tests and translation.
  TViDuroFolderForm* Form() const;

 private:
  QWidget* m_owner;
  QPointer<TViDuroFolderForm> m_form;
};

}  // namespace qlx::outlook
