#include "cli/message_source.h"

#include "cli/passphrase.h"
#include "container/decryptor.h"
#include "platform/memory_file.h"
#include "platform/terminal.h"

namespace qlx::cli {

mime::LineList LoadMessageLines(const CommandLine& line) {
  if (line.eml)
    return mime::LineList::FromFile(*line.eml);

  container::TqlxInkvaultLightDecrypt decryptor;
  decryptor.ReadHeader(line.positional.front());
  std::string passphrase = ReadPassphrase(line);
  platform::MemoryFile decrypted;
  try {
    decryptor.Decrypt(line.address, passphrase, decrypted.fd());
  } catch (...) {
    platform::WipeString(passphrase);
    throw;
  }
  platform::WipeString(passphrase);
  return mime::LineList::FromText(decrypted.ReadAll());
}

}  // namespace qlx::cli
