#include "outlook/commands/forward_message.h"

#include <memory>
#include <string>

#include "outlook/commands/fill_message.h"
#include "outlook/commands/mapi_command.h"
#include "outlook/layer/form_manager.h"
#include "outlook/layer/message.h"
#include "outlook/layer/msg_store.h"
#include "outlook/layer/session.h"

namespace qlx::outlook {

void ForwardMessage(TViDuroSession& session, const ShownMessage& shown) {
  StartMapiCommand(session, shown.document.UnicodeBody);
  const std::shared_ptr<IViDuroMessage> message =
      session.CreateMessage(std::u16string(), ftOutbox, "IPM.Note");
  FillMapiMessage(*message, shown, false);
  const std::shared_ptr<TViDuroFormMgr> formMgr = session.GetFormMgr();
  const TFormRect rect = formMgr->GetFormRect("IPM.Note", 100, 100, 400, 400);
  // The client's window lives on its own; what it reports back goes to the message site.
  formMgr->ShowForm(message, rect, 0, 0);
}

}  // namespace qlx::outlook
