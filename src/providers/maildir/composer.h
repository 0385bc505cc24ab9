#pragma once

// The user's own mail composer, reached by the freedesktop convention: xdg-email with the
// subject, the body and the attachments as files.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "providers/maildir/message_content.h"

namespace qlx::providers::maildir {

// A file name that stays inside a directory: the last path segment, control characters,
// slashes and a leading dot replaced by "_", "attachment" for an empty name.
std::string SafeFileName(const std::string& name);

// Staged attachments are decrypted content: a composer has long read them after this, so
// staging directories older than it are removed before the next one is made.
inline constexpr std::chrono::hours kStagingLifetime{24 * 7};

// Removes the directories below `base` not written for longer than `lifetime`.
void RemoveStaleStagings(const std::filesystem::path& base, std::chrono::hours lifetime);

// Writes the attachments into a new private directory (0700) under
// $XDG_CACHE_HOME/quorlex-inkvault/forward/ ($HOME/.cache when unset), one file each with a
// safe name, a number added when two names meet. Throws std::system_error.
std::vector<std::filesystem::path> StageAttachments(
    const std::vector<AttachmentContent>& attachments);

struct ComposeRequest {
  std::string subject;
  std::string body;
  std::vector<std::filesystem::path> attachments;
};

// The argument list for xdg-email, program name first; an empty subject or body is left out.
std::vector<std::string> ComposerArguments(const ComposeRequest& request);

// Starts "xdg-email" from PATH without a shell and without waiting for it; the composer is
// handed to init (a double fork), so no zombie stays. False, with the reason in `error`, when
// the program is not on PATH or could not be started.
bool StartComposer(const ComposeRequest& request, std::string& error);

}  // namespace qlx::providers::maildir
