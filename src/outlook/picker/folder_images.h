#pragma once

// The folder tree's pictures: 0 calendar, 1 open folder, 2 contacts, 3 folder, 4 inbox,
// 5 journal, 6 notes, 7 outbox, 8 message store, 9 sent items, 10 tasks, 11 deleted items.

#include <QIcon>

namespace qlx::outlook {

inline constexpr int kFolderImageCount = 12;
inline constexpr int kStoreImage = 8;

// The picture of a folder of `folderType` (one type bit); the plain folder for any other.
int FolderImageIndex(int folderType);

// Picture `index` of the list, drawn at 16 and 32 pixels; a null icon outside the list.
QIcon FolderImage(int index);

}  // namespace qlx::outlook
