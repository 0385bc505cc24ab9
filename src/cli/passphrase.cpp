/*
 * Reads the passphrase from one source, tried in this order: file, descriptor, terminal. Bytes
 * from a file or descriptor are used as they are, apart from one trailing newline. Typed text is
 * re-encoded by PassphraseFieldBytes, and the typed copy is wiped.
 */
#include "cli/passphrase.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "errors/file_error.h"
#include "platform/terminal.h"
#include "platform/utf.h"
#include "reader/core/conversions.h"

namespace qlx::cli {
namespace {

// Only one LF goes: "pw\n\n" becomes "pw\n" and "pw\r\n" becomes "pw\r".
void DropOneNewline(std::string& text) {
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
}

}  // namespace

// Text that comes back from UTF-16 unchanged is treated as UTF-8 and re-encoded one UTF-16 unit at
// a time by WideToUtf8; other text is returned unchanged.
std::string PassphraseFieldBytes(const std::string& typed) {
  const std::u16string units = platform::Utf8ToUtf16(typed);
  // Text that does not survive the round trip is not UTF-8.
  if (platform::Utf16ToUtf8(units) != typed)
    return typed;
  return reader::WideToUtf8(units);
}

std::string ReadPassphrase(const CommandLine& line) {
  std::string passphrase;
  if (line.passphraseFile) {
    std::ifstream file(*line.passphraseFile, std::ios::binary);
    if (!file) {
      throw errors::FileError(errors::FileAction::kOpenFile, *line.passphraseFile, errno);
    }
    passphrase.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    DropOneNewline(passphrase);
  } else if (line.passphraseFd) {
    passphrase = platform::ReadAllFromFd(*line.passphraseFd);
    DropOneNewline(passphrase);
  } else {
    // An empty result from the terminal read becomes an error naming the other two sources.
    auto typed = platform::ReadSecretFromTerminal("Passphrase for " + line.address + ": ");
    if (!typed) {
      throw std::runtime_error(
          "no passphrase: give --passphrase-file or --passphrase-fd, or run on a terminal");
    }
    passphrase = PassphraseFieldBytes(*typed);
    platform::WipeString(*typed);
  }
  return passphrase;
}

}  // namespace qlx::cli
