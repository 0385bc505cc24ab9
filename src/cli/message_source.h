#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "mime/line_list.h"
#include "mime/mime_part.h"
#include "reader/core/message_controller.h"
#include "reader/core/open_flow.h"

namespace qlx::cli {

// The passphrase step answered by the command line: the -a address and the passphrase from
// its source, read only once the sealed file's header has been read.
class CommandLinePrompt : public reader::PassphrasePrompt {
 public:
  explicit CommandLinePrompt(const CommandLine& line) : m_line(line) {}
  std::optional<Answer> Ask(const std::vector<std::string>& addresses) override;

 private:
  const CommandLine& m_line;
};

// The lines of the message the command line names: the --eml file as it is, or the sealed
// file decrypted for the chosen recipient by the reader's open flow (decrypted file beside
// the sealed one, loaded and deleted at once).
mime::LineList LoadMessageLines(const CommandLine& line);

// Tells on standard error that the message was cut off (a multipart without its closing
// delimiter); what it holds is still shown.
void WarnWhenIncomplete(const mime::TMimePart& message);

// Loads the message the command line names into the controller, which renders it.
void OpenMessage(const CommandLine& line, reader::MessageController& controller);

}  // namespace qlx::cli
