#pragma once

// GMime keeps process-wide tables that g_mime_init sets up; every user calls this first.

namespace qlx::providers::maildir {

void EnsureGMime();

}  // namespace qlx::providers::maildir
