#pragma once

// Simple MAPI sessions: handles handed out by MAPILogon and taken back by MAPILogoff. The
// provider keeps no state per Simple MAPI session beyond knowing its handle is valid.

#include <cstdint>

namespace qlx::providers::maildir {

std::uintptr_t OpenSimpleSession();
// False when `handle` is no open session.
bool CloseSimpleSession(std::uintptr_t handle);

}  // namespace qlx::providers::maildir
