#include "cli/passphrase.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/terminal.h"

namespace qlx::cli {
namespace {

void DropOneNewline(std::string& text) {
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
}

void AppendUnit(std::string& out, unsigned unit) {
  if (unit < 0x80) {
    out.push_back(static_cast<char>(unit));
  } else if (unit < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
    out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
    out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  }
}

}  // namespace

std::string PassphraseFieldBytes(const std::string& typed) {
  std::string out;
  out.reserve(typed.size() + 8);
  const auto* p = reinterpret_cast<const unsigned char*>(typed.data());
  const std::size_t n = typed.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char lead = p[i];
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    const int length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead >= 0xF5 || i + length > n)
      return typed;
    unsigned cp = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      if ((p[i + k] & 0xC0) != 0x80)
        return typed;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    const unsigned minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
      return typed;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      AppendUnit(out, 0xD800 + (cp >> 10));
      AppendUnit(out, 0xDC00 + (cp & 0x3FF));
    } else {
      AppendUnit(out, cp);
    }
    i += static_cast<std::size_t>(length);
  }
  return out;
}

std::string ReadPassphrase(const CommandLine& line) {
  std::string passphrase;
  if (line.passphraseFile) {
    std::ifstream file(*line.passphraseFile, std::ios::binary);
    if (!file) {
      throw std::runtime_error("Cannot open file \"" + *line.passphraseFile + "\". " +
                               std::strerror(errno));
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
