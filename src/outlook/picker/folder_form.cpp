/*
 * Builds and drives the folder picker's modal window. Prepare copies the dialog's settings, fills
 * the store combo box from the session's message store table, and then builds the folder tree of
 * the current store. Changing the store rebuilds the tree through StoreChanged, which stores any
 * error for Execute instead of letting it reach the event loop. TreeBuilder walks hierarchy tables
 * depth first. NodeChanged keeps the name box and OK button in step with Chosen, which accepts
 * only a selected node that carries folder data.
 */
#include "outlook/picker/folder_form.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "outlook/layer/errors.h"
#include "outlook/layer/folder.h"
#include "outlook/layer/msg_store.h"
#include "outlook/layer/session.h"
#include "outlook/layer/table.h"
#include "outlook/picker/folder_images.h"

namespace qlx::outlook {
namespace {

QString ToQString(const std::u16string& text) {
  return QString::fromStdU16String(text);
}

// The hourglass while the tree is built, restored however the build ends.
class WaitCursor {
 public:
  // Qt stacks override cursors, so each set is paired with exactly one restore. Copying is deleted
  // so that no copy can restore a second time.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The rows of a table with the given columns, from the first.
template <typename Visit>
void ForEachRow(TViDuroTableImpl& table, const std::vector<mapi::PropTag>& columns, Visit visit) {
  // Columns are set before moving to the first row. visit sees the table positioned on each row in
  // turn and must read that row's fields there.
  table.SetColumns(columns);
  for (table.First(); !table.GetEOF(); table.Next()) {
    visit(table);
  }
}

// Adds a folder's subfolders below its node, depth first in table order.
struct TreeBuilder {
  TViDuroMsgStore& store;
  std::u16string storeName;
  int displayFolderTypes;
  const mapi::EntryId& initialFolderId;
  // The first node, in depth-first order, whose entry id matches initialFolderId.
  QTreeWidgetItem* initialNode = nullptr;
  // The store's Inbox: highlighted when the initial folder is not in this store.
  QTreeWidgetItem* inboxNode = nullptr;
  // The folders from the root down to the one being filled.
  std::vector<mapi::EntryId> path;

  void AddFolders(QTreeWidgetItem& parent, TViDuroFolder& folder) {
    std::shared_ptr<TViDuroTableImpl> table = folder.GetHierarchyTable();
    ForEachRow(*table, {mapi::PR_ENTRYID}, [&](TViDuroTableImpl& row) {
      const mapi::EntryId entryId = row.FieldByTag(mapi::PR_ENTRYID).AsBinary();
      // A folder listing one of its own ancestors would make the tree endless.
      if (std::find(path.begin(), path.end(), entryId) != path.end()) {
        return;
      }
      std::shared_ptr<TViDuroFolder> subfolder = store.OpenFolder(entryId, acReadOnly);
      const int type = store.FolderTypeOf(entryId);
      // A folder of an unselected type is left out together with its whole subtree, since this
      // return comes before the recursion below.
      if ((type & displayFolderTypes) == 0) {
        return;
      }
      const std::u16string name = subfolder->DisplayName();
      auto* node = new FolderNode(ToQString(name), FolderImageIndex(type),
                                  TFolderInfo{store.EntryId(), storeName, entryId, name});
      parent.addChild(node);
      // An empty initial id never matches, so when no FolderID is given the Inbox or the root gets
      // highlighted.
      if (initialNode == nullptr && !initialFolderId.empty() && entryId == initialFolderId) {
        initialNode = node;
      }
      if (inboxNode == nullptr && type == ftInbox) {
        inboxNode = node;
      }
      // Pushing before descending and popping afterwards keeps path naming exactly the ancestors
      // of the rows being read.
      path.push_back(entryId);
      AddFolders(*node, *subfolder);
      path.pop_back();
    });
  }
};

}  // namespace

FolderNode::FolderNode(const QString& caption, int imageIndex, std::optional<TFolderInfo> info)
    : QTreeWidgetItem(QStringList{caption}), m_info(std::move(info)), m_imageIndex(imageIndex) {
  setIcon(0, FolderImage(imageIndex));
}

TViDuroFolderForm::TViDuroFolderForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("TViDuroFolderForm"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* topBar = new QWidget(this);
  topBar->setObjectName(QStringLiteral("pnlTop"));
  auto* topLayout = new QHBoxLayout(topBar);
  topLayout->setContentsMargins(6, 6, 6, 6);
  auto* storesLabel = new QLabel(QStringLiteral("Messagestores"), topBar);
  storesLabel->setObjectName(QStringLiteral("lblMsgStores"));
  m_stores = new QComboBox(topBar);
  m_stores->setObjectName(QStringLiteral("cbMsgStores"));
  m_stores->setEditable(false);
  storesLabel->setBuddy(m_stores);
  topLayout->addWidget(storesLabel);
  topLayout->addWidget(m_stores, 1);
  layout->addWidget(topBar);

  m_tree = new QTreeWidget(this);
  m_tree->setObjectName(QStringLiteral("tvFolders"));
  m_tree->setColumnCount(1);
  m_tree->setHeaderHidden(true);
  // The default header reads "1": a text no window should offer for translation.
  m_tree->headerItem()->setText(0, QString());
  m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(m_tree, 1);

  auto* folderBar = new QWidget(this);
  folderBar->setObjectName(QStringLiteral("pnlFolder"));
  auto* folderLayout = new QHBoxLayout(folderBar);
  folderLayout->setContentsMargins(6, 6, 6, 0);
  auto* folderLabel = new QLabel(QStringLiteral("Folder"), folderBar);
  folderLabel->setObjectName(QStringLiteral("lblFolder"));
  m_folderName = new QLineEdit(folderBar);
  m_folderName->setObjectName(QStringLiteral("edFolder"));
  m_folderName->setReadOnly(true);
  folderLabel->setBuddy(m_folderName);
  folderLayout->addWidget(folderLabel);
  folderLayout->addWidget(m_folderName, 1);
  layout->addWidget(folderBar);

  auto* buttonBar = new QWidget(this);
  buttonBar->setObjectName(QStringLiteral("pnlButtons"));
  auto* buttonLayout = new QHBoxLayout(buttonBar);
  buttonLayout->setContentsMargins(6, 6, 6, 6);
  buttonLayout->addStretch(1);
  m_cancel = new QPushButton(QStringLiteral("Cancel"), buttonBar);
  m_cancel->setObjectName(QStringLiteral("btnCancel"));
  m_ok = new QPushButton(QStringLiteral("OK"), buttonBar);
  m_ok->setObjectName(QStringLiteral("btnOK"));
  m_ok->setDefault(true);
  buttonLayout->addWidget(m_cancel);
  buttonLayout->addWidget(m_ok);
  layout->addWidget(buttonBar);

  connect(m_ok, &QPushButton::clicked, this, [this] {
    // Only a folder row can be confirmed, however the button was pressed.
    if (Chosen()) {
      accept();
    }
  });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  // StoreChanged rebuilds the tree. FillStoreList blocks this signal while it fills the list, so
  // no rebuild happens partway through the fill.
  connect(m_stores, &QComboBox::currentIndexChanged, this, &TViDuroFolderForm::StoreChanged);
  connect(m_tree, &QTreeWidget::currentItemChanged, this, &TViDuroFolderForm::NodeChanged);
  // Chosen also requires the row to be selected. A selection change that keeps the same current
  // item must therefore refresh the box and button too.
  connect(m_tree, &QTreeWidget::itemSelectionChanged, this,
          [this] { NodeChanged(m_tree->currentItem()); });

  setFixedSize(kClientWidth, kClientHeight);
}

TViDuroFolderForm::~TViDuroFolderForm() = default;

void TViDuroFolderForm::Prepare(TViDuroFolderDialog& dialog) {
  TViDuroSessionImpl* session = dialog.MapiSession ? dialog.MapiSession->Impl().get() : nullptr;
  if (session == nullptr) {
    throw std::runtime_error(kNotMapiSession);
  }
  if (!session->Extended()) {
    throw std::runtime_error(kFormRequiresExtendedMapi);
  }
  if (!session->Active()) {
    throw std::runtime_error(kFormSessionNotActive);
  }
  m_session = dialog.MapiSession->Impl();
  m_displayFolderTypes = dialog.DisplayFolderTypes;
  m_initialFolderId = dialog.FolderID;
  // A leftover error from an earlier run must not be raised by this run's Execute.
  m_error = nullptr;
  m_folderName->clear();
  m_ok->setEnabled(false);
  {
    // Blocked so that clearing the old tree does not run NodeChanged. FillTree refreshes the box
    // and button afterwards.
    const QSignalBlocker blocker(m_tree);
    m_tree->clear();
  }
  FillStoreList(dialog);
  // With AllowSelectMsgStore false the list is still filled, but the user cannot switch away from
  // the preselected store.
  m_stores->setEnabled(dialog.AllowSelectMsgStore);
  // Called directly, because the list's signal was blocked while its current index was set.
  FillTree();
}

void TViDuroFolderForm::Finish() {
  m_session.reset();
}

void TViDuroFolderForm::FillStoreList(TViDuroFolderDialog& dialog) {
  // The blocker lasts the whole function, so neither clear, addItem nor setCurrentIndex triggers
  // StoreChanged.
  const QSignalBlocker blocker(m_stores);
  m_stores->clear();
  mapi::IMAPISession* session = m_session->MapiSession();
  mapi::ComPtr<mapi::IMAPITable> rawTable;
  RaiseMapiError(m_session->ClassName(), "GetMsgStoresTable",
                 session->GetMsgStoresTable(0, rawTable.Receive()));
  const std::shared_ptr<TViDuroTableImpl> table =
      m_session->MakeTracked<TViDuroTableImpl>(nullptr, rawTable);
  int preselected = -1;
  ForEachRow(*table, {mapi::PR_ENTRYID, mapi::PR_DISPLAY_NAME}, [&](TViDuroTableImpl& row) {
    const mapi::EntryId entryId = row.FieldByTag(mapi::PR_ENTRYID).AsBinary();
    bool same = false;
    // A failed comparison counts as a different store rather than aborting the list.
    if (session->CompareEntryIDs(entryId, dialog.MsgStoreID, 0, same) != mapi::S_OK) {
      same = false;
    }
    // With AllowSelectMsgStore false, only the store matching MsgStoreID starts out offered. A
    // handler may still offer other stores, because a store is opened whenever a handler exists.
    bool offered = dialog.AllowSelectMsgStore || same;
    if (offered || dialog.OnIsValidMessageStore) {
      // The catch also covers a handler that throws, which withdraws that store even if it was
      // offered.
      try {
        std::shared_ptr<TViDuroMsgStore> store = m_session->OpenMsgStore(entryId, acBestAccess);
        if (dialog.OnIsValidMessageStore) {
          dialog.OnIsValidMessageStore(dialog, *store, offered);
        }
      } catch (const std::exception&) {
        // A store that cannot be opened is simply not offered.
        offered = false;
      }
    }
    if (offered) {
      // Only the first matching store is preselected, and its index is the count before it is
      // added. With stores A, B and C all offered and MsgStoreID matching B, preselected becomes
      // 1.
      if (same && preselected < 0) {
        preselected = m_stores->count();
      }
      // The entry id is kept as the item's data, since store names may repeat.
      m_stores->addItem(ToQString(row.FieldByTag(mapi::PR_DISPLAY_NAME).AsString()),
                        QByteArray(reinterpret_cast<const char*>(entryId.data()),
                                   static_cast<qsizetype>(entryId.size())));
    }
  });
  if (m_stores->count() == 0) {
    throw std::runtime_error(kNoValidStores);
  }
  m_stores->setCurrentIndex(std::max(preselected, 0));
}

void TViDuroFolderForm::FillTree() {
  const std::u16string storeName = m_stores->currentText().toStdU16String();
  // By the listed store's entry id: a second store of the same name must show its own tree.
  const QByteArray storeId = m_stores->currentData().toByteArray();
  std::shared_ptr<TViDuroMsgStore> store =
      m_session->OpenMsgStore(mapi::EntryId(storeId.begin(), storeId.end()), acReadOnly);
  // The blocker spans the whole rebuild, so adding nodes and setting the current item below fire
  // no NodeChanged.
  const QSignalBlocker blocker(m_tree);
  m_tree->clear();
  WaitCursor hourglass;
  std::shared_ptr<TViDuroFolder> root = store->OpenFolderByType(ftIPMRoot, acReadOnly);
  auto* rootNode = new FolderNode(ToQString(storeName), kStoreImage, std::nullopt);
  m_tree->addTopLevelItem(rootNode);
  // A fresh builder is made for each rebuild, so the initial and Inbox nodes belong to the shown
  // store only.
  TreeBuilder builder{*store,  storeName, m_displayFolderTypes, m_initialFolderId, nullptr,
                      nullptr, {}};
  // Seeding path with the root lets AddFolders skip any folder that lists the root.
  builder.path.push_back(root->EntryId());
  builder.AddFolders(*rootNode, *root);
  rootNode->setExpanded(true);
  // The store's root holds no messages: the first OK must not land there.
  QTreeWidgetItem* current = builder.initialNode ? builder.initialNode
                             : builder.inboxNode ? builder.inboxNode
                                                 : rootNode;
  // In single-selection mode, setting the current item also selects it, which Chosen needs.
  m_tree->setCurrentItem(current);
  m_tree->scrollToItem(current);
  // The signals were held back while the tree was rebuilt: the selection counts now.
  NodeChanged(current);
}

void TViDuroFolderForm::StoreChanged() {
  try {
    FillTree();
  } catch (...) {
    // No exception may cross the event loop: Execute raises it once the window is closed.
    m_error = std::current_exception();
    // reject ends exec, so Execute sees the non-accepted result only after it has taken and
    // rethrown this error.
    reject();
  }
}

std::optional<TFolderInfo> TViDuroFolderForm::Chosen() const {
  // Returns a copy of the node's data. The root node's empty info, a current row that is not
  // selected, or an item that is not a FolderNode each give nothing.
  const auto* node = dynamic_cast<const FolderNode*>(m_tree->currentItem());
  if (node == nullptr || !node->info() || !node->isSelected()) {
    return std::nullopt;
  }
  return node->info();
}

void TViDuroFolderForm::NodeChanged(QTreeWidgetItem* /*current*/) {
  // The box and the button follow the highlighted row alone.
  const std::optional<TFolderInfo> chosen = Chosen();
  m_folderName->setText(chosen ? ToQString(chosen->folderName) : QString());
  m_ok->setEnabled(chosen.has_value());
}

}  // namespace qlx::outlook
