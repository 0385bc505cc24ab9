// inkvault-seal: writes sealed message files, for tests and benchmarks.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "container/file_stream.h"
#include "container/sealer.h"

namespace {

constexpr const char* kUsage =
    "Usage: inkvault-seal -i MESSAGE -o SEALED ADDRESS:PASSFILE [ADDRESS:PASSFILE...]\n"
    "\n"
    "Seals MESSAGE (the bytes of an e-mail message file) into SEALED for each recipient:\n"
    "a fresh random message key encrypts the message, and one key block per recipient wraps\n"
    "that key under the key derived from the recipient's passphrase. Recipients are stored in\n"
    "the order given.\n"
    "\n"
    "  -i MESSAGE          the message to seal\n"
    "  -o SEALED           the sealed file to write (created or replaced, mode 0600 when new)\n"
    "  ADDRESS:PASSFILE    a recipient: the address is everything before the first colon\n"
    "                      (at most 256 bytes); the passphrase is the bytes of PASSFILE with\n"
    "                      one trailing newline dropped (an empty file is an empty passphrase)\n"
    "  --message-key HEX   use this message key (64 hex digits) instead of a random one, so\n"
    "                      that other tools can decrypt the body; for tests and benchmarks\n"
    "  -h, --help          this text\n"
    "\n"
    "Exit status: 0 sealed, 1 failure, 2 usage error.\n";

// Sizes the buffer from the file size, then shrinks it to the count Read returned; only one
// trailing '\n' is dropped, so a file ending "pw\r\n" yields "pw\r".
std::string ReadPassphrase(const std::string& path) {
  auto file = qlx::container::TFileStream::OpenRead(path);
  std::string passphrase(static_cast<std::size_t>(file.Size()), '\0');
  passphrase.resize(
      file.Read({reinterpret_cast<std::uint8_t*>(passphrase.data()), passphrase.size()}));
  if (!passphrase.empty() && passphrase.back() == '\n') {
    passphrase.pop_back();
  }
  return passphrase;
}

// 64 hex digits to 32 bytes; empty on any other text.
std::vector<std::uint8_t> ParseKey(const std::string& hex) {
  std::vector<std::uint8_t> key;
  // Checking length and digits first means stoi below never sees bad text; for example "00ff"
  // repeated 16 times gives 32 bytes alternating 0x00 and 0xff.
  if (hex.size() != 64 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    return key;
  }
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    key.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return key;
}

// Returns 2 so each caller can write return UsageError(...) and exit with the usage-error status.
int UsageError(const char* problem) {
  std::fprintf(stderr, "inkvault-seal: %s\n%s", problem, kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input;
  std::string output;
  std::vector<std::string> recipientArgs;
  std::vector<std::uint8_t> messageKey;
  // Arguments are read in one pass; any argument containing a colon is a recipient, and a repeated
  // -i, -o or --message-key keeps its last value.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--message-key") {
      // The bound check runs first, so argv[++i] is only read when a value exists; messageKey
      // stays empty when the option is absent.
      if (i + 1 >= argc || (messageKey = ParseKey(argv[++i])).empty()) {
        return UsageError("--message-key needs 64 hex digits");
      }
    } else if (arg == "-i" || arg == "-o") {
      if (i + 1 >= argc) {
        return UsageError("option needs a value");
      }
      (arg == "-i" ? input : output) = argv[++i];
    } else if (arg.find(':') != std::string::npos) {
      recipientArgs.push_back(arg);
    } else {
      return UsageError(("unexpected argument: " + arg).c_str());
    }
  }
  if (input.empty() || output.empty() || recipientArgs.empty()) {
    return UsageError("-i, -o and at least one recipient are required");
  }
  // Errors from reading passphrase files or from sealing arrive as exceptions and are reported on
  // stderr with exit status 1.
  try {
    std::vector<qlx::container::SealRecipient> recipients;
    for (const std::string& arg : recipientArgs) {
      // The split is at the first colon, so the passphrase path may itself contain colons; find
      // always succeeds because only arguments containing a colon were collected.
      const auto colon = arg.find(':');
      recipients.push_back({arg.substr(0, colon), ReadPassphrase(arg.substr(colon + 1))});
    }
    qlx::container::SealFile(recipients, input, output, messageKey);
    for (auto& recipient : recipients) {
      qlx::container::SecureWipe(recipient.Passphrase.data(), recipient.Passphrase.size());
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "inkvault-seal: %s\n", error.what());
    return 1;
  }
  return 0;
}
