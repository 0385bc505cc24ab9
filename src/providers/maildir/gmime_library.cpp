/*
 * Runs GMime's one-time initialisation at most once per process, even with concurrent callers.
 */
#include "providers/maildir/gmime_library.h"

#include <gmime/gmime.h>

#include <mutex>

namespace qlx::providers::maildir {

void EnsureGMime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

}  // namespace qlx::providers::maildir
