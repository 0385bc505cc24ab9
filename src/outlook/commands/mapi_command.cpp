#include "outlook/commands/mapi_command.h"

#include "outlook/layer/session.h"

namespace qlx::outlook {

void StartMapiCommand(TViDuroSession& session, bool unicodeBody) {
  // Every command works on a fresh session with the open message's body width.
  if (session.Active()) {
    session.Logoff();
  }
  session.LogonInfo().SetUseUniCode(unicodeBody);
  session.LogonInfo().SetUseExtendedMapi(true);
  session.Logon();
}

}  // namespace qlx::outlook
