/*
 * Lists who a container is addressed to: it reads only the header of the file named by the first
 * positional argument and prints each recipient's address bytes unchanged, one per line.
 */
#include <cstdio>

#include "cli/commands.h"
#include "container/decryptor.h"

namespace qlx::cli {

int RunRecipients(const CommandLine& line) {
  container::TqlxInkvaultLightDecrypt decryptor;
  decryptor.ReadHeader(line.positional.front());
  for (const auto& recipient : decryptor.Recipients()) {
    std::fwrite(recipient.Address.data(), 1, recipient.Address.size(), stdout);
    std::fputc('\n', stdout);
  }
  return 0;
}

}  // namespace qlx::cli
