#include "reader/ui/action_rules.h"

namespace qlx::reader::ui {

ActionEnabling ComputeActionEnabling(const ActionInputs& inputs) {
  constexpr std::uint8_t kNone = 0;
  constexpr std::uint8_t kExtended = 2;
  ActionEnabling e;
  e.forwardMessage = inputs.mapiLevel != kNone && inputs.messageOpen;
  e.saveInOutlookFolder = inputs.mapiLevel == kExtended && inputs.messageOpen;
  e.closeMessage = inputs.messageOpen;
  e.showHeader = inputs.readerPageShown;
  e.showSource = inputs.readerPageShown;
  e.openAttachment = inputs.attachmentSelected;
  e.openAttachmentWith = inputs.attachmentSelected;
  e.saveAttachment = inputs.attachmentSelected;
  return e;
}

}  // namespace qlx::reader::ui
