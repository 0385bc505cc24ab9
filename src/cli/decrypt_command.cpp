#include <unistd.h>

#include "cli/commands.h"
#include "cli/passphrase.h"
#include "container/decryptor.h"
#include "platform/staged_output.h"
#include "platform/terminal.h"

namespace qlx::cli {

int RunDecrypt(const CommandLine& line) {
  container::TqlxInkvaultLightDecrypt decryptor;
  decryptor.ReadHeader(line.positional.front());
  // A damaged body is only known at its end: the output receives the message once it is
  // whole, and a file that was there keeps its content when decryption fails.
  platform::StagedOutput output = *line.output == "-"
                                      ? platform::StagedOutput(STDOUT_FILENO, "standard output")
                                      : platform::StagedOutput(*line.output);
  std::string passphrase = ReadPassphrase(line);
  try {
    decryptor.Decrypt(line.address, passphrase, output.Fd());
  } catch (...) {
    platform::WipeString(passphrase);
    throw;
  }
  platform::WipeString(passphrase);
  output.Commit();
  return 0;
}

}  // namespace qlx::cli
