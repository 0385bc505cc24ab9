#include <unistd.h>

#include "cli/commands.h"
#include "cli/passphrase.h"
#include "container/decryptor.h"
#include "platform/terminal.h"

namespace qlx::cli {

int RunDecrypt(const CommandLine& line) {
  container::TqlxInkvaultLightDecrypt decryptor;
  decryptor.ReadHeader(line.positional.front());
  std::string passphrase = ReadPassphrase(line);
  try {
    if (*line.output == "-") {
      decryptor.Decrypt(line.address, passphrase, STDOUT_FILENO);
    } else {
      decryptor.Decrypt(line.address, passphrase, *line.output);
    }
  } catch (...) {
    platform::WipeString(passphrase);
    throw;
  }
  platform::WipeString(passphrase);
  return 0;
}

}  // namespace qlx::cli
