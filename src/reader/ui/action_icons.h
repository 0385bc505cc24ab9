#pragma once

// The reader's own artwork, painted in code so that it scales to any size and needs no
// image plug-in.

#include <QIcon>
#include <QImage>

namespace qlx::reader::ui {

// Indexes of the action icons.
enum ActionIconIndex : int {
  kIconMessageSource = 0,
  kIconMessageHeader = 1,
  kIconExit = 2,
  kIconOpen = 3,
  kIconClose = 4,
  kIconForward = 5,
  kIconSaveInOutlookFolder = 6,
  kActionIconCount = 7,
};

/// The action icon at `index` (0 to 6), with pixmaps for 16, 24 and 32 pixels.
QIcon ActionIcon(int index);

/// The program's icon (a sealed envelope), square, `size` pixels.
QImage ApplicationIconImage(int size);

/// The program's icon with the usual sizes.
QIcon ApplicationIcon();

}  // namespace qlx::reader::ui
