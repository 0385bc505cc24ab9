/*
 * Derives the enabled state of every main-window action from one snapshot of window state. Outlook
 * actions come from the MAPI support rules, message actions need an open message, and page tools
 * need the reader page shown.
 */
#include "reader/ui/action_rules.h"

#include "outlook/detect/mapi_support.h"

namespace qlx::reader::ui {

ActionEnabling ComputeActionEnabling(const ActionInputs& inputs) {
  // The stored byte is cast straight to MapiSupportLevel, so it must hold one of that enum's
  // values.
  const outlook::OutlookActionStates outlookActions = outlook::OutlookActionsEnabled(
      static_cast<outlook::MapiSupportLevel>(inputs.mapiLevel), inputs.messageOpen);
  ActionEnabling e;
  e.forwardMessage = outlookActions.forwardMessage;
  e.saveInOutlookFolder = outlookActions.saveInOutlookFolder;
  e.closeMessage = inputs.messageOpen;
  e.showHeader = inputs.readerPageShown;
  e.showSource = inputs.readerPageShown;
  e.openAttachment = inputs.attachmentSelected;
  e.openAttachmentWith = inputs.attachmentSelected;
  e.saveAttachment = inputs.attachmentSelected;
  e.saveMessageAs = inputs.messageOpen;
  // Save-all needs an open message with at least one attachment; a message without attachments
  // leaves it off.
  e.saveAllAttachments = inputs.messageOpen && inputs.attachmentCount > 0;
  // The tools of the message view work on what the reader page shows.
  e.print = inputs.readerPageShown;
  e.find = inputs.readerPageShown;
  e.zoom = inputs.readerPageShown;
  return e;
}

}  // namespace qlx::reader::ui
