// The folder picker against the recording provider's scripted world: the refusals, the store
// list, the folder tree and the results of OK and Cancel.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "../outlook/layer_fixture.h"
#include "gui_test_support.h"
#include "i18n/translator.h"
#include "outlook/layer/errors.h"
#include "outlook/layer/mapi_library.h"
#include "outlook/layer/msg_store.h"
#include "outlook/layer/session.h"
#include "outlook/picker/folder_dialog.h"
#include "outlook/picker/folder_form.h"
#include "outlook/picker/folder_images.h"
#include "reader/ui/i18n/translate_window.h"

namespace qlx::outlook {
namespace {

namespace typical = testing::typical;
using reader::ui::testing::CancelPendingModalPollers;
using reader::ui::testing::WhenModalAppears;

using testing::FullProvider;
using testing::ProviderRecorder;

// Converts the UTF-16 names the layer returns so they compare against plain string literals.
std::string Utf8(const std::u16string& text) {
  return QString::fromStdU16String(text).toStdString();
}

// The tree, one line per node in walk order: two spaces per level, caption, image index.
std::vector<std::string> TreeLines(const QTreeWidget& tree) {
  // A std::function lets the lambda call itself for children; a node that is not a FolderNode
  // shows image -1. Example line: "  Inbox 4" is a child of the root with image 4.
  std::vector<std::string> lines;
  std::function<void(const QTreeWidgetItem*, int)> add = [&](const QTreeWidgetItem* item,
                                                             int depth) {
    const auto* node = dynamic_cast<const FolderNode*>(item);
    lines.push_back(std::string(2 * depth, ' ') + item->text(0).toStdString() + " " +
                    std::to_string(node != nullptr ? node->imageIndex() : -1));
    for (int i = 0; i < item->childCount(); ++i) {
      add(item->child(i), depth + 1);
    }
  };
  for (int i = 0; i < tree.topLevelItemCount(); ++i) {
    add(tree.topLevelItem(i), 0);
  }
  return lines;
}

QTreeWidgetItem* FindNode(const QTreeWidget& tree, const QString& caption) {
  // MatchRecursive searches every depth; with duplicate captions the first match wins, and none
  // found gives nullptr.
  const QList<QTreeWidgetItem*> found =
      tree.findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.front();
}

std::vector<std::string> StoreItems(const QComboBox& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.count(); ++i) {
    items.push_back(list.itemText(i).toStdString());
  }
  return items;
}

template <typename Action>
std::string ErrorOf(Action&& action) {
  // Gives the message of whatever testing::Catch caught, which the tests compare to the layer's
  // error texts.
  return testing::Catch(std::forward<Action>(action)).message;
}

// A picker on a logged-on session over the typical world, preselecting the default store.
class FolderPickerTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so m_registry and m_library exist before m_session's
  // initializer calls Registry(); m_session must stay declared after both.
  FolderPickerTest() : m_session(Registry(), m_library) {
    m_provider->world = typical::TypicalWorld();
    // A fixed owner geometry lets the layout test check that the picker is centred on it.
    m_owner.setGeometry(200, 150, 800, 600);
    m_dialog.MapiSession = &m_session;
    m_dialog.MsgStoreID = typical::kDefaultStore;
  }
  // Logon in SetUp and Logoff in TearDown bracket every test; pending modal handlers are cancelled
  // first so none fires in the next test.
  void SetUp() override { m_session.Logon(); }
  void TearDown() override {
    CancelPendingModalPollers();
    m_session.Logoff();
  }

  // Runs Execute; `act` works the window once it shows and ends it with OK or Cancel.
  bool ExecuteWith(std::function<void(TViDuroFolderForm&)> act) {
    WhenModalAppears([act](QWidget* modal) {
      auto* form = qobject_cast<TViDuroFolderForm*>(modal);
      if (form == nullptr) {
        ADD_FAILURE() << "another window is modal";
      } else {
        act(*form);
      }
      if (modal->isVisible()) {
        ADD_FAILURE() << "the picker was left open";
        modal->close();
      }
    });
    return m_dialog.Execute();
  }

  // A registry naming the provider, with Extended MAPI.
  platform::RegistryPaths Registry() {
    // true writes a registry with Extended MAPI; the refusal test writes false to get a session
    // without it.
    m_registry.WriteOutlook(true);
    return m_registry.Paths();
  }

  testing::ScratchRegistry m_registry;
  // Records every provider call, so tests can check which stores and entries were opened and with
  // what flags.
  ProviderRecorder m_provider{FullProvider()};
  MapiLibrary m_library;
  TViDuroSession m_session;
  QWidget m_owner;
  TViDuroFolderDialog m_dialog{&m_owner};
};

TEST(FolderPickerRefusals, SessionsItCannotUse) {
  testing::ScratchRegistry extended;
  extended.WriteOutlook(true);
  testing::ScratchRegistry simpleOnly;
  simpleOnly.WriteOutlook(false);
  // Shared by the sessions below; its call log shows afterwards that no store table was read.
  ProviderRecorder provider(FullProvider());
  provider->world = typical::TypicalWorld();
  MapiLibrary extendedLibrary;
  MapiLibrary simpleLibrary;
  TViDuroSession neverLoggedOn(extended.Paths(), extendedLibrary);
  TViDuroSession loggedOff(extended.Paths(), extendedLibrary);
  loggedOff.Logon();
  loggedOff.Logoff();
  TViDuroSession simple(simpleOnly.Paths(), simpleLibrary);
  simple.Logon();
  QWidget owner;
  TViDuroFolderDialog dialog(&owner);

  struct Case {
    TViDuroSession* session;
    const char* error;
  };
  const std::vector<Case> cases = {
      {nullptr, kNoSessionAssigned},
      {&neverLoggedOn, kSessionNotActive},
      {&loggedOff, kSessionNotActive},
      {&simple, kExtendedMapiRequired},
  };
  for (const Case& c : cases) {
    dialog.MapiSession = c.session;
    EXPECT_EQ(ErrorOf([&dialog] { dialog.Execute(); }), c.error);
  }
  // The window checks again with texts of its own.
  const std::vector<Case> windowCases = {
      {nullptr, kNotMapiSession},
      {&neverLoggedOn, kNotMapiSession},
      {&simple, kFormRequiresExtendedMapi},
  };
  for (const Case& c : windowCases) {
    dialog.MapiSession = c.session;
    // Prepare on the window applies checks of its own; a session never logged on gets the same
    // text as no session.
    EXPECT_EQ(ErrorOf([&dialog] { dialog.Form()->Prepare(dialog); }), c.error);
  }
  // Every refusal comes before any store list is read.
  EXPECT_TRUE(provider->CallsOf("IMAPISession::GetMsgStoresTable").empty());
  EXPECT_EQ(CancelPendingModalPollers(), 0);
  simple.Logoff();
}

TEST_F(FolderPickerTest, OffersStoresByAllowSelectAndPreselection) {
  struct Case {
    bool allowSelect;
    mapi::EntryId msgStoreId;
    std::vector<std::string> items;  // empty: no valid stores
    std::string current;
  };
  // With selection allowed both stores are listed and the preselected one matches MsgStoreID, else
  // the first; without it only the matching store is listed, and an unknown id leaves none.
  const std::vector<Case> cases = {
      {true, typical::kDefaultStore, {"Personal Folders", "Archive"}, "Personal Folders"},
      {true, typical::kArchiveStore, {"Personal Folders", "Archive"}, "Archive"},
      {true, {0x99}, {"Personal Folders", "Archive"}, "Personal Folders"},
      {true, {}, {"Personal Folders", "Archive"}, "Personal Folders"},
      {false, typical::kArchiveStore, {"Archive"}, "Archive"},
      {false, typical::kDefaultStore, {"Personal Folders"}, "Personal Folders"},
      {false, {0x99}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "allow " << c.allowSelect << ", store "
                                      << (c.msgStoreId.empty() ? -1 : c.msgStoreId[0]));
    m_dialog.AllowSelectMsgStore = c.allowSelect;
    m_dialog.MsgStoreID = c.msgStoreId;
    if (c.items.empty()) {
      // No window appears; the check below also shows each earlier case's handler was used up.
      EXPECT_EQ(ErrorOf([this] { m_dialog.Execute(); }), kNoValidStores);
      EXPECT_EQ(CancelPendingModalPollers(), 0);
      continue;
    }
    std::vector<std::string> items;
    std::string current;
    bool enabled = false;
    EXPECT_FALSE(ExecuteWith([&](TViDuroFolderForm& form) {
      items = StoreItems(*form.StoreList());
      current = form.StoreList()->currentText().toStdString();
      enabled = form.StoreList()->isEnabled();
      form.CancelButton()->click();
    }));
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(current, c.current);
    // The store list can be changed only when selection is allowed.
    EXPECT_EQ(enabled, c.allowSelect);
  }
}

TEST_F(FolderPickerTest, LeavesOutStoresThatFailToOpen) {
  // A store that fails to open is left out, even when it is the one MsgStoreID preselects.
  m_provider->world.FindStore(typical::kArchiveStore)->openResult = mapi::MAPI_E_NO_ACCESS;
  std::vector<std::string> items;
  m_dialog.MsgStoreID = typical::kArchiveStore;
  EXPECT_FALSE(ExecuteWith([&](TViDuroFolderForm& form) {
    items = StoreItems(*form.StoreList());
    form.CancelButton()->click();
  }));
  EXPECT_EQ(items, std::vector<std::string>{"Personal Folders"});

  m_provider->world.FindStore(typical::kDefaultStore)->openResult = mapi::MAPI_E_CALL_FAILED;
  // With both stores failing none remains, and Execute raises.
  EXPECT_EQ(ErrorOf([this] { m_dialog.Execute(); }), kNoValidStores);
}

TEST_F(FolderPickerTest, ValidStoreEventSeesEveryStoreAndDecides) {
  std::vector<std::string> asked;
  // The event is called for every store with `accept` already set to whether the picker would
  // offer it; the handler may only narrow that.
  m_dialog.OnIsValidMessageStore = [&](TViDuroFolderDialog& owner, TViDuroMsgStore& store,
                                       bool& accept) {
    EXPECT_EQ(&owner, &m_dialog);
    asked.push_back(Utf8(store.DisplayName()) + (accept ? " offered" : " not offered"));
    // Keeps stores that were not offered out and also refuses the default store.
    accept = accept && store.EntryId() != typical::kDefaultStore;
  };
  struct Case {
    bool allowSelect;
    std::vector<std::string> asked;
    std::vector<std::string> items;
  };
  const std::vector<Case> cases = {
      {true, {"Personal Folders offered", "Archive offered"}, {"Archive"}},
      // Stores that are not offered are opened for the event too.
      {false, {"Personal Folders offered", "Archive not offered"}, {}},
  };
  for (const Case& c : cases) {
    m_dialog.AllowSelectMsgStore = c.allowSelect;
    asked.clear();
    if (c.items.empty()) {
      EXPECT_EQ(ErrorOf([this] { m_dialog.Execute(); }), kNoValidStores);
    } else {
      std::vector<std::string> items;
      EXPECT_FALSE(ExecuteWith([&](TViDuroFolderForm& form) {
        items = StoreItems(*form.StoreList());
        form.CancelButton()->click();
      }));
      EXPECT_EQ(items, c.items);
    }
    EXPECT_EQ(asked, c.asked);
  }
}

TEST_F(FolderPickerTest, TreeShowsTheIpmSubtreeWithImagesByType) {
  std::vector<std::string> lines;
  TFolderInfo inbox;
  bool rootHasData = true;
  EXPECT_FALSE(ExecuteWith([&](TViDuroFolderForm& form) {
    lines = TreeLines(*form.FolderTree());
    // The root node carries no folder info: it stands for the store, not a folder.
    rootHasData = static_cast<FolderNode*>(form.FolderTree()->topLevelItem(0))->info().has_value();
    inbox =
        *static_cast<FolderNode*>(FindNode(*form.FolderTree(), QStringLiteral("Inbox")))->info();
    form.CancelButton()->click();
  }));
  const std::vector<std::string> expected = {
      "Personal Folders 8", "  Inbox 4",    "  Outbox 7",   "  Deleted Items 11", "  Sent Items 9",
      "  Drafts 3",         "  Contacts 2", "  Calendar 0", "  Journal 5",        "  Notes 6",
      "  Tasks 10",         "  Projects 3", "    2026 3",
  };
  EXPECT_EQ(lines, expected);
  // Store root gets image 8 and a plain folder like Projects image 3; each other type has its own
  // index.
  EXPECT_FALSE(rootHasData);
  EXPECT_EQ(inbox.storeId, typical::kDefaultStore);
  EXPECT_EQ(Utf8(inbox.storeName), "Personal Folders");
  EXPECT_EQ(inbox.folderId, typical::kInbox);
  EXPECT_EQ(Utf8(inbox.folderName), "Inbox");
  // The list opens every store with best access, the tree its store and folders read-only.
  EXPECT_EQ(m_provider->CallsOf("IMAPISession::OpenMsgStore"),
            (std::vector<std::string>{
                "IMAPISession::OpenMsgStore(0,<A1>,IID_IMsgStore,0x00000011)",
                "IMAPISession::OpenMsgStore(0,<A2>,IID_IMsgStore,0x00000011)",
                "IMAPISession::OpenMsgStore(0,<A1>,IID_IMsgStore,0x00000001)",
            }));
  for (const std::string& call : m_provider->CallsOf("IMsgStore::OpenEntry")) {
    // Every folder is opened with a null interface and flags 0.
    EXPECT_TRUE(call.ends_with(",null,0x00000000)")) << call;
  }
  // The busy cursor set while the tree is built has been taken down again.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(FolderImages, TwelveDistinctPictures) {
  std::vector<QImage> images;
  for (int i = 0; i < kFolderImageCount; ++i) {
    // Each picture is rendered at 16×16 and compared with all those before it.
    const QImage image = FolderImage(i).pixmap(16, 16).toImage();
    ASSERT_FALSE(image.isNull()) << i;
    for (size_t j = 0; j < images.size(); ++j) {
      EXPECT_NE(image, images[j]) << i << " and " << j;
    }
    images.push_back(image);
  }
  // An index past the last picture yields a null icon.
  EXPECT_TRUE(FolderImage(kFolderImageCount).isNull());
  // Search and junk folders share image 3 with plain folders.
  EXPECT_EQ(FolderImageIndex(ftSearch), 3);
  EXPECT_EQ(FolderImageIndex(ftJunk), 3);
}

TEST_F(FolderPickerTest, HiddenTypesTakeTheirSubtreesAlong) {
  // Tasks moves below Projects, a plain folder.
  m_provider->world.FindFolder(typical::kTasks)->parent = typical::kProjects;
  struct Case {
    int hidden;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {1 << dftUnknown,
       {"Personal Folders 8", "  Inbox 4", "  Outbox 7", "  Deleted Items 11", "  Sent Items 9",
        "  Drafts 3", "  Contacts 2", "  Calendar 0", "  Journal 5", "  Notes 6"}},
      {(1 << dftInbox) | (1 << dftTask) | (1 << dftDraft),
       {"Personal Folders 8", "  Outbox 7", "  Deleted Items 11", "  Sent Items 9", "  Contacts 2",
        "  Calendar 0", "  Journal 5", "  Notes 6", "  Projects 3", "    2026 3"}},
  };
  for (const Case& c : cases) {
    m_dialog.DisplayFolderTypes = kAllFolderTypes & ~c.hidden;
    // Clearing the log keeps each run's provider calls separate.
    m_provider->calls.clear();
    std::vector<std::string> lines;
    EXPECT_FALSE(ExecuteWith([&](TViDuroFolderForm& form) {
      lines = TreeLines(*form.FolderTree());
      form.CancelButton()->click();
    }));
    EXPECT_EQ(lines, c.lines);
  }
  // Nothing below a hidden folder is even opened.
  m_dialog.DisplayFolderTypes = kAllFolderTypes & ~(1 << dftUnknown);
  m_provider->calls.clear();
  EXPECT_FALSE(ExecuteWith([](TViDuroFolderForm& form) { form.CancelButton()->click(); }));
  // The recorded calls are checked because a folder opened and then dropped would not show up in
  // the tree.
  for (const std::string& call : m_provider->CallsOf("IMsgStore::OpenEntry")) {
    EXPECT_EQ(call.find("<FB>"), std::string::npos) << call;
    EXPECT_EQ(call.find("<E2>"), std::string::npos) << call;
  }
}

TEST_F(FolderPickerTest, PickingAnotherStoreRebuildsTheTree) {
  // A store named like another still shows its own folders.
  for (const std::string archiveName : {"Archive", "Personal Folders"}) {
    // The second pass gives the archive the default store's name, so picking by index must still
    // rebuild from the archive's own folders.
    m_provider->world.FindStore(typical::kArchiveStore)->displayName = archiveName;
    std::vector<std::string> lines;
    EXPECT_TRUE(ExecuteWith([&](TViDuroFolderForm& form) {
      // Switching the store list rebuilds the tree for that store.
      form.StoreList()->setCurrentIndex(1);
      lines = TreeLines(*form.FolderTree());
      form.FolderTree()->setCurrentItem(FindNode(*form.FolderTree(), QStringLiteral("Old Mail")));
      form.OkButton()->click();
    }));
    EXPECT_EQ(lines, (std::vector<std::string>{archiveName + " 8", "  Old Mail 3"}));
    // OK fills the dialog's folder id and name together with the store's id and name.
    EXPECT_EQ(m_dialog.FolderID, typical::kArchiveOldMail);
    EXPECT_EQ(Utf8(m_dialog.FolderName), "Old Mail");
    EXPECT_EQ(m_dialog.SelectedMsgStoreID, typical::kArchiveStore);
    EXPECT_EQ(Utf8(m_dialog.MsgStoreName), archiveName);
  }
}

TEST_F(FolderPickerTest, OkReturnsTheChosenFolderAndCancelChangesNothing) {
  QString shown;
  EXPECT_TRUE(ExecuteWith([&](TViDuroFolderForm& form) {
    // Highlighting a folder writes its name into the folder box.
    form.FolderTree()->setCurrentItem(FindNode(*form.FolderTree(), QStringLiteral("2026")));
    shown = form.FolderEdit()->text();
    form.OkButton()->click();
  }));
  EXPECT_EQ(shown, QStringLiteral("2026"));
  EXPECT_EQ(m_dialog.FolderID, typical::kProjects2026);
  EXPECT_EQ(Utf8(m_dialog.FolderName), "2026");
  EXPECT_EQ(m_dialog.SelectedMsgStoreID, typical::kDefaultStore);
  EXPECT_EQ(Utf8(m_dialog.MsgStoreName), "Personal Folders");

  // The last choice is selected again; Cancel keeps it whatever was picked.
  QString current;
  EXPECT_FALSE(ExecuteWith([&](TViDuroFolderForm& form) {
    // The previous OK's folder is highlighted on opening, and Cancel leaves the dialog's fields as
    // that OK set them.
    current = form.FolderTree()->currentItem()->text(0);
    shown = form.FolderEdit()->text();
    form.FolderTree()->setCurrentItem(FindNode(*form.FolderTree(), QStringLiteral("Inbox")));
    form.CancelButton()->click();
  }));
  EXPECT_EQ(current, QStringLiteral("2026"));
  EXPECT_EQ(shown, QStringLiteral("2026"));
  EXPECT_EQ(m_dialog.FolderID, typical::kProjects2026);
  EXPECT_EQ(Utf8(m_dialog.FolderName), "2026");

  // Escape is Cancel too.
  EXPECT_FALSE(ExecuteWith([](TViDuroFolderForm& form) { form.reject(); }));
  EXPECT_EQ(m_dialog.FolderID, typical::kProjects2026);
}

// What the picker showed when `act` ran: the highlighted row, the folder box and OK's state.
struct PickerView {
  // Caption of the current store entry.
  QString store;
  // Caption of the highlighted tree row, empty when nothing is highlighted.
  QString highlighted;
  // Text of the folder box.
  QString folderBox;
  // Whether OK can be pressed.
  bool okEnabled = false;
};

PickerView ViewOf(TViDuroFolderForm& form) {
  const QTreeWidgetItem* current = form.FolderTree()->currentItem();
  return {form.StoreList()->currentText(), current != nullptr ? current->text(0) : QString(),
          form.FolderEdit()->text(), form.OkButton()->isEnabled()};
}

TEST_F(FolderPickerTest, TheFirstOkSavesIntoTheInboxNeverTheRoot) {
  // A first run knows no folder: the store's Inbox is highlighted, ready for OK.
  PickerView first;
  // With no folder chosen before, the default store's Inbox is highlighted and OK is ready.
  EXPECT_TRUE(ExecuteWith([&](TViDuroFolderForm& form) {
    first = ViewOf(form);
    form.OkButton()->click();
  }));
  EXPECT_EQ(first.highlighted, QStringLiteral("Inbox"));
  EXPECT_EQ(first.folderBox, QStringLiteral("Inbox"));
  EXPECT_TRUE(first.okEnabled);
  EXPECT_EQ(m_dialog.FolderID, typical::kInbox);
  EXPECT_EQ(m_dialog.SelectedMsgStoreID, typical::kDefaultStore);

  // The store's root is no folder: highlighting it empties the box and OK does nothing.
  PickerView onRoot;
  bool stillOpen = false;
  EXPECT_FALSE(ExecuteWith([&](TViDuroFolderForm& form) {
    // Highlighting the store root clears the box and disables OK; neither the disabled button nor
    // accept() closes the window, so Cancel ends it.
    form.FolderTree()->setCurrentItem(form.FolderTree()->topLevelItem(0));
    onRoot = ViewOf(form);
    form.OkButton()->click();
    form.accept();  // as a default-button press would
    stillOpen = form.isVisible();
    form.CancelButton()->click();
  }));
  EXPECT_EQ(onRoot.highlighted, QStringLiteral("Personal Folders"));
  EXPECT_EQ(onRoot.folderBox, QString());
  EXPECT_FALSE(onRoot.okEnabled);
  // The earlier choice survives the Cancel.
  EXPECT_EQ(m_dialog.FolderID, typical::kInbox);
}

TEST_F(FolderPickerTest, ReopeningShowsAndSavesWhatIsHighlightedNotTheLastRun) {
  // (a) A folder of the second store, then the picker again on the default store.
  EXPECT_TRUE(ExecuteWith([](TViDuroFolderForm& form) {
    form.StoreList()->setCurrentIndex(1);
    form.FolderTree()->setCurrentItem(FindNode(*form.FolderTree(), QStringLiteral("Old Mail")));
    form.OkButton()->click();
  }));
  ASSERT_EQ(m_dialog.FolderID, typical::kArchiveOldMail);
  PickerView again;
  // The last choice lies in the archive while MsgStoreID still names the default store, so the
  // picker falls back to that store's Inbox.
  EXPECT_TRUE(ExecuteWith([&](TViDuroFolderForm& form) {
    again = ViewOf(form);
    form.OkButton()->click();
  }));
  EXPECT_EQ(again.store, QStringLiteral("Personal Folders"));
  EXPECT_EQ(again.highlighted, QStringLiteral("Inbox"));
  EXPECT_EQ(again.folderBox, QStringLiteral("Inbox"));
  EXPECT_EQ(m_dialog.FolderID, typical::kInbox);
  EXPECT_EQ(m_dialog.SelectedMsgStoreID, typical::kDefaultStore);
  EXPECT_EQ(Utf8(m_dialog.MsgStoreName), "Personal Folders");

  // (b) A folder of the default store, then the picker switched to a store without it (and
  // without an Inbox): only the root is highlighted, the box is empty and OK is off.
  EXPECT_TRUE(ExecuteWith([](TViDuroFolderForm& form) {
    form.FolderTree()->setCurrentItem(FindNode(*form.FolderTree(), QStringLiteral("Projects")));
    form.OkButton()->click();
  }));
  ASSERT_EQ(m_dialog.FolderID, typical::kProjects);
  PickerView reopened;
  PickerView switched;
  PickerView back;
  EXPECT_FALSE(ExecuteWith([&](TViDuroFolderForm& form) {
    reopened = ViewOf(form);
    // The archive has neither Projects nor an Inbox: only its root is highlighted, the box is
    // empty, and the OK click does nothing.
    form.StoreList()->setCurrentIndex(1);
    switched = ViewOf(form);
    form.OkButton()->click();
    // Switching back highlights the folder given at the start again and turns OK back on.
    form.StoreList()->setCurrentIndex(0);
    back = ViewOf(form);
    form.CancelButton()->click();
  }));
  EXPECT_EQ(reopened.highlighted, QStringLiteral("Projects"));
  EXPECT_EQ(reopened.folderBox, QStringLiteral("Projects"));
  EXPECT_EQ(switched.store, QStringLiteral("Archive"));
  EXPECT_EQ(switched.highlighted, QStringLiteral("Archive"));
  EXPECT_EQ(switched.folderBox, QString());
  EXPECT_FALSE(switched.okEnabled);
  // Back on the first store, the folder given at the start is highlighted again.
  EXPECT_EQ(back.highlighted, QStringLiteral("Projects"));
  EXPECT_EQ(back.folderBox, QStringLiteral("Projects"));
  EXPECT_TRUE(back.okEnabled);
  // Cancel leaves Projects as the dialog's folder.
  EXPECT_EQ(m_dialog.FolderID, typical::kProjects);
}

TEST_F(FolderPickerTest, AFolderListingItsAncestorEndsTheBranch) {
  // Projects lists the IPM subtree itself among its subfolders.
  m_provider->world.FindFolder(typical::kIpmSubtree)->parent = typical::kProjects;
  std::vector<std::string> lines;
  EXPECT_FALSE(ExecuteWith([&](TViDuroFolderForm& form) {
    lines = TreeLines(*form.FolderTree());
    form.CancelButton()->click();
  }));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "    2026 3");
  // 13 lines, the same as the normal tree: the walk stops where a folder lists its ancestor
  // instead of repeating it.
  EXPECT_EQ(lines.size(), 13u);
}

TEST_F(FolderPickerTest, TreeErrorsRaiseFromExecuteAndRestoreTheCursor) {
  // Before the window shows.
  m_provider->world.FindFolder(typical::kIpmSubtree)->openResult = mapi::MAPI_E_NO_ACCESS;
  const std::string error = ErrorOf([this] { m_dialog.Execute(); });
  EXPECT_NE(error.find("OpenEntry failed!"), std::string::npos) << error;
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(CancelPendingModalPollers(), 0);

  // While it is open, for another store: the window closes and Execute raises.
  m_provider->world.FindFolder(typical::kIpmSubtree)->openResult = mapi::S_OK;
  // Only the archive's subtree fails now; it is reached by switching stores while the window is
  // open.
  m_provider->world.FindFolder(typical::kArchiveSubtree)->openResult = mapi::MAPI_E_NO_ACCESS;
  bool closed = false;
  const std::string later = ErrorOf([&] {
    ExecuteWith([&](TViDuroFolderForm& form) {
      form.StoreList()->setCurrentIndex(1);
      // The failure closes the window; Cancel is clicked only if it did not, so the test does not
      // hang.
      closed = !form.isVisible();
      if (!closed) {
        form.CancelButton()->click();
      }
    });
  });
  EXPECT_TRUE(closed);
  // Same text for both stores, so the message does not depend on which folder failed.
  EXPECT_EQ(later, error);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FolderPickerTest, WindowLayoutAndCaption) {
  m_owner.show();
  m_dialog.Caption = QStringLiteral("Pick one");
  QSize size;
  QPoint centre;
  QString title;
  bool editReadOnly = false;
  bool buttonsInOrder = false;
  EXPECT_FALSE(ExecuteWith([&](TViDuroFolderForm& form) {
    size = form.size();
    centre = form.frameGeometry().center();
    title = form.windowTitle();
    editReadOnly = form.FolderEdit()->isReadOnly();
    const int cancelLeft = form.CancelButton()->mapTo(&form, QPoint()).x();
    const int okLeft = form.OkButton()->mapTo(&form, QPoint()).x();
    // Cancel sits left of OK, and both lie in the right half of the window.
    buttonsInOrder = cancelLeft < okLeft && cancelLeft > form.width() / 2;
    form.CancelButton()->click();
  }));
  // The window opens at a fixed size.
  EXPECT_EQ(size, QSize(437, 355));
  // Within what a window frame the platform adds may shift.
  EXPECT_LE((centre - m_owner.frameGeometry().center()).manhattanLength(), 4);
  EXPECT_EQ(title, QStringLiteral("Pick one"));
  EXPECT_TRUE(editReadOnly);
  EXPECT_TRUE(buttonsInOrder);
}

// The owner's window translation reaches the caption and the window's texts.
TEST(FolderPickerTexts, OfferedToTheOwnersTranslation) {
  QTemporaryDir dir;
  // A translator over an empty folder with locale C, used only to collect texts.
  i18n::Translator rules(dir.path().toStdString(), "C");
  reader::ui::AddQtIgnores(rules);
  QWidget owner;
  TViDuroFolderDialog dialog(&owner);
  // Texts are collected from the owner, and the picker's texts turn up among them.
  const QStringList texts = reader::ui::CollectWindowTexts(&owner, rules);
  for (const char* text : {"Select a folder..", "Messagestores", "Folder", "Cancel", "OK"}) {
    EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << text;
  }
  // Exactly five texts: nothing beyond the caption, the two labels and the two buttons.
  EXPECT_EQ(texts.size(), 5) << texts.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace qlx::outlook
