/*
 * Gets the message the command line names: the --eml file as it is, or the sealed file decrypted
 * through the reader's open flow. CommandLinePrompt answers that flow's passphrase step.
 * LoadMessageLines returns the lines, and OpenMessage loads the message into a controller. Both
 * report a missing result as a file-not-found error on the sealed path.
 */
#include "cli/message_source.h"

#include <cerrno>
#include <cstdio>

#include "cli/passphrase.h"
#include "errors/file_error.h"

namespace qlx::cli {
namespace {

[[noreturn]] void ThrowMissing(const std::string& path) {
  throw errors::FileError(errors::FileAction::kOpenFile, path, ENOENT);
}

}  // namespace

// The offered addresses are ignored: the answer is always the -a address, and the passphrase is
// read only when the flow asks.
std::optional<reader::PassphrasePrompt::Answer> CommandLinePrompt::Ask(
    const std::vector<std::string>&) {
  return Answer{m_line.address, ReadPassphrase(m_line)};
}

mime::LineList LoadMessageLines(const CommandLine& line) {
  if (line.eml)
    return mime::LineList::FromFile(*line.eml);
  CommandLinePrompt prompt(line);
  std::optional<reader::DecryptedMessage> message =
      reader::DecryptMessageFile(line.positional.front(), prompt);
  // An empty result from DecryptMessageFile becomes an ENOENT open error naming the sealed file.
  if (!message)
    ThrowMissing(line.positional.front());
  return std::move(message->lines);
}

void WarnWhenIncomplete(const mime::TMimePart& message) {
  if (message.EndsEarly())
    std::fputs("inkvault: warning: the message appears to be incomplete.\n", stderr);
}

void OpenMessage(const CommandLine& line, reader::MessageController& controller) {
  if (line.eml) {
    controller.LoadMessage(mime::LineList::FromFile(*line.eml));
    return;
  }
  CommandLinePrompt prompt(line);
  if (!controller.OpenMessageFile(line.positional.front(), prompt))
    ThrowMissing(line.positional.front());
}

}  // namespace qlx::cli
