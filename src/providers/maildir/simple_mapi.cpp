/*
 * Simple MAPI handles are numbers counting up from 1, kept in one process-wide set guarded by a
 * mutex; closing removes a handle, so a second close of the same handle returns false.
 */
#include "providers/maildir/simple_mapi.h"

#include <mutex>
#include <set>

namespace qlx::providers::maildir {

namespace {

struct SimpleSessions {
  std::mutex mutex;
  std::set<std::uintptr_t> open;
  std::uintptr_t next = 1;
};

SimpleSessions& Sessions() {
  // The function-local static is built once, on first use, even with concurrent callers.
  static SimpleSessions sessions;
  return sessions;
}

}  // namespace

std::uintptr_t OpenSimpleSession() {
  SimpleSessions& sessions = Sessions();
  std::lock_guard lock(sessions.mutex);
  const std::uintptr_t handle = sessions.next++;
  sessions.open.insert(handle);
  return handle;
}

bool CloseSimpleSession(std::uintptr_t handle) {
  SimpleSessions& sessions = Sessions();
  std::lock_guard lock(sessions.mutex);
  return sessions.open.erase(handle) == 1;
}

}  // namespace qlx::providers::maildir
