#pragma once

// When each action of the main window is enabled. Recomputed on every update from the
// window's state; no action keeps an enabled state of its own.

#include <cstdint>

namespace qlx::reader::ui {

struct ActionInputs {
  std::uint8_t mapiLevel = 0;  // MapiSupportLevel: none 0, simple 1, extended 2
  bool messageOpen = false;    // the message's source holds at least one line
  bool readerPageShown = false;
  bool attachmentSelected = false;
  int attachmentCount = 0;  // entries of the loaded message's attachment list
};

struct ActionEnabling {
  bool forwardMessage = false;
  bool saveInOutlookFolder = false;
  bool closeMessage = false;
  bool showHeader = false;
  bool showSource = false;
  bool openAttachment = false;
  bool openAttachmentWith = false;
  bool saveAttachment = false;
  bool saveMessageAs = false;
  bool saveAllAttachments = false;
  bool print = false;  // Print... and Export as PDF...
  bool find = false;   // Find..., Find next, Find previous
  bool zoom = false;   // Zoom in, Zoom out, Actual size

  bool operator==(const ActionEnabling&) const = default;
};

ActionEnabling ComputeActionEnabling(const ActionInputs& inputs);

}  // namespace qlx::reader::ui
