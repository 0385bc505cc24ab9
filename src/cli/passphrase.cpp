#include "cli/passphrase.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/file_error.h"
#include "platform/terminal.h"
#include "platform/utf.h"

namespace qlx::cli {
namespace {

void DropOneNewline(std::string& text) {
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
}

}  // namespace

std::string PassphraseFieldBytes(const std::string& typed) {
  std::string out;
  out.reserve(typed.size() + 8);
  for (std::size_t i = 0; i < typed.size();) {
    char32_t cp = 0;
    const std::size_t length = platform::DecodeUtf8(typed, i, cp);
    if (length == 0)
      return typed;
    if (cp >= 0x10000) {
      platform::AppendUtf8(out, 0xD800 + ((cp - 0x10000) >> 10));
      platform::AppendUtf8(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      platform::AppendUtf8(out, cp);
    }
    i += length;
  }
  return out;
}

std::string ReadPassphrase(const CommandLine& line) {
  std::string passphrase;
  if (line.passphraseFile) {
    std::ifstream file(*line.passphraseFile, std::ios::binary);
    if (!file) {
      throw platform::FileError("open file", *line.passphraseFile, errno);
    }
    passphrase.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    DropOneNewline(passphrase);
  } else if (line.passphraseFd) {
    passphrase = platform::ReadAllFromFd(*line.passphraseFd);
    DropOneNewline(passphrase);
  } else {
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
