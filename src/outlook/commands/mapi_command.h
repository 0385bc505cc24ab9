#pragma once

// What every Outlook command does first.

namespace qlx::outlook {

class TViDuroSession;

/// Logs the session off when it is active and on again, through Extended MAPI, with Unicode
/// when the shown body is Unicode.
void StartMapiCommand(TViDuroSession& session, bool unicodeBody);

}  // namespace qlx::outlook
