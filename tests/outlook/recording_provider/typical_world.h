#pragma once

// A world like a mail client's usual profile, built in one call: a default store "Personal
// Folders" with every special folder, and a second store "Archive".
//
//   Personal Folders <A1>                     Archive <A2>
//     Root <F0>                                 Root <B0>
//       Top of Personal Folders <F1>              Top of Archive <B1>
//         Inbox <F2>                                Old Mail <B2>
//         Outbox <F3>
//         Deleted Items <F4>
//         Sent Items <F5>
//         Drafts <F6>
//         Contacts <F7>
//         Calendar <F8>
//         Journal <F9>
//         Notes <FA>
//         Tasks <FB>
//         Projects <E1>
//           2026 <E2>
//       Search Root <FC>
//       Common Views <FD>
//       Views <FE>

#include "world.h"

namespace qlx::outlook::testing::typical {

inline const mapi::EntryId kDefaultStore = {0xA1};
inline const mapi::EntryId kArchiveStore = {0xA2};
inline const mapi::EntryId kRoot = {0xF0};
inline const mapi::EntryId kIpmSubtree = {0xF1};
inline const mapi::EntryId kInbox = {0xF2};
inline const mapi::EntryId kOutbox = {0xF3};
inline const mapi::EntryId kDeletedItems = {0xF4};
inline const mapi::EntryId kSentItems = {0xF5};
inline const mapi::EntryId kDrafts = {0xF6};
inline const mapi::EntryId kContacts = {0xF7};
inline const mapi::EntryId kCalendar = {0xF8};
inline const mapi::EntryId kJournal = {0xF9};
inline const mapi::EntryId kNotes = {0xFA};
inline const mapi::EntryId kTasks = {0xFB};
inline const mapi::EntryId kFinder = {0xFC};
inline const mapi::EntryId kCommonViews = {0xFD};
inline const mapi::EntryId kViews = {0xFE};
inline const mapi::EntryId kProjects = {0xE1};
inline const mapi::EntryId kProjects2026 = {0xE2};
inline const mapi::EntryId kArchiveRoot = {0xB0};
inline const mapi::EntryId kArchiveSubtree = {0xB1};
inline const mapi::EntryId kArchiveOldMail = {0xB2};

// The default store's PR_STORE_SUPPORT_MASK: RTF and Unicode.
inline constexpr mapi::ULONG kSupportMask = mapi::STORE_RTF_OK | mapi::STORE_UNICODE_OK;

inline World TypicalWorld() {
  World world;
  StoreSpec& store = world.AddStore(kDefaultStore, "Personal Folders", true);
  store.receiveFolder = kInbox;
  store.props = {
      {mapi::PR_STORE_SUPPORT_MASK, static_cast<std::int32_t>(kSupportMask)},
      {mapi::PR_IPM_SUBTREE_ENTRYID, kIpmSubtree},
      {mapi::PR_IPM_OUTBOX_ENTRYID, kOutbox},
      {mapi::PR_IPM_WASTEBASKET_ENTRYID, kDeletedItems},
      {mapi::PR_IPM_SENTMAIL_ENTRYID, kSentItems},
      {mapi::PR_FINDER_ENTRYID, kFinder},
      {mapi::PR_COMMON_VIEWS_ENTRYID, kCommonViews},
      {mapi::PR_VIEWS_ENTRYID, kViews},
  };
  world.AddFolder(kDefaultStore, kRoot, "Root");
  world.AddFolder(kDefaultStore, kIpmSubtree, "Top of Personal Folders", kRoot);
  world.AddFolder(kDefaultStore, kInbox, "Inbox", kIpmSubtree).props = {
      {mapi::PR_IPM_CONTACT_ENTRYID, kContacts}, {mapi::PR_IPM_APPOINTMENT_ENTRYID, kCalendar},
      {mapi::PR_IPM_JOURNAL_ENTRYID, kJournal},  {mapi::PR_IPM_NOTE_ENTRYID, kNotes},
      {mapi::PR_IPM_TASK_ENTRYID, kTasks},       {mapi::PR_IPM_DRAFTS_ENTRYID, kDrafts},
  };
  world.AddFolder(kDefaultStore, kOutbox, "Outbox", kIpmSubtree);
  world.AddFolder(kDefaultStore, kDeletedItems, "Deleted Items", kIpmSubtree);
  world.AddFolder(kDefaultStore, kSentItems, "Sent Items", kIpmSubtree);
  world.AddFolder(kDefaultStore, kDrafts, "Drafts", kIpmSubtree);
  world.AddFolder(kDefaultStore, kContacts, "Contacts", kIpmSubtree);
  world.AddFolder(kDefaultStore, kCalendar, "Calendar", kIpmSubtree);
  world.AddFolder(kDefaultStore, kJournal, "Journal", kIpmSubtree);
  world.AddFolder(kDefaultStore, kNotes, "Notes", kIpmSubtree);
  world.AddFolder(kDefaultStore, kTasks, "Tasks", kIpmSubtree);
  world.AddFolder(kDefaultStore, kProjects, "Projects", kIpmSubtree);
  world.AddFolder(kDefaultStore, kProjects2026, "2026", kProjects);
  world.AddFolder(kDefaultStore, kFinder, "Search Root", kRoot);
  world.AddFolder(kDefaultStore, kCommonViews, "Common Views", kRoot);
  world.AddFolder(kDefaultStore, kViews, "Views", kRoot);

  StoreSpec& archive = world.AddStore(kArchiveStore, "Archive");
  archive.props = {
      {mapi::PR_STORE_SUPPORT_MASK, static_cast<std::int32_t>(kSupportMask)},
      {mapi::PR_IPM_SUBTREE_ENTRYID, kArchiveSubtree},
  };
  world.AddFolder(kArchiveStore, kArchiveRoot, "Root");
  world.AddFolder(kArchiveStore, kArchiveSubtree, "Top of Archive", kArchiveRoot);
  world.AddFolder(kArchiveStore, kArchiveOldMail, "Old Mail", kArchiveSubtree);
  return world;
}

}  // namespace qlx::outlook::testing::typical
