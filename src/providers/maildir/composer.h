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

// How long xdg-email may take to report a failure. It often runs as long as the mail program it
// starts (xdg-email waits for it), so a composer still running then has taken over.
inline constexpr std::chrono::milliseconds kComposerWait{3000};

// Runs "xdg-email" from PATH without a shell and waits for it at most `wait`; then it is left
// to init (a double fork), so no zombie stays. False, with the reason in `error`, when the
// program is not on PATH, could not be started, or ended with a failure, in which case `error`
// holds what it wrote to standard error.
bool StartComposer(const ComposeRequest& request, std::string& error,
                   std::chrono::milliseconds wait = kComposerWait);

}  // namespace qlx::providers::maildir
