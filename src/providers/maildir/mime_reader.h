#pragma once

// Reads a message file back into its content with GMime. The bytes are untrusted: anything
// malformed gives what could be read, never a failure.

#include <string_view>

#include "providers/maildir/message_content.h"

namespace qlx::providers::maildir {

MessageContent ReadMime(std::string_view bytes);

}  // namespace qlx::providers::maildir
