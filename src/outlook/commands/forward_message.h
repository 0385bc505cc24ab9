#pragma once

// "Forward message": the shown message as a new note in the default store's Outbox, opened in
// the mail client's own window.

#include "outlook/commands/shown_message.h"

namespace qlx::outlook {

class TViDuroSession;

/// The common start, the note, its fill and the client's window at its stored position. Returns
/// once the window is shown; it lives on its own and talks back through its message site.
void ForwardMessage(TViDuroSession& session, const ShownMessage& shown);

}  // namespace qlx::outlook
