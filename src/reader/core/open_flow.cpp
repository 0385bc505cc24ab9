/*
 * Turns a sealed file into message lines. The container's header gives the recipient list, and the
 * prompt supplies the address and passphrase. The decryptor writes into a newly created sibling
 * file, which is read back through the same descriptor and then removed.
 */
#include "reader/core/open_flow.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "container/decryptor.h"
#include "errors/file_error.h"
#include "platform/file_io.h"
#include "platform/terminal.h"
#include "reader/core/conversions.h"
#include "reader/core/safe_names.h"

namespace qlx::reader {
namespace {

// Sibling names tried before giving up.
constexpr int kMaxDecryptedNames = 1000;

struct CreatedFile {
  std::string path;
  platform::UniqueFd fd;
};

CreatedFile CreateDecryptedFile(const std::string& wanted) {
  for (int number = 1; number <= kMaxDecryptedNames; ++number) {
    // Number 1 is the wanted name itself, followed by NumberedName for 2 up to 1000. A name
    // CreateNewFile cannot take moves on to the next number.
    std::string path = number == 1 ? wanted : NumberedName(wanted, number);
    if (std::optional<platform::UniqueFd> fd = platform::CreateNewFile(path))
      return {std::move(path), *std::move(fd)};
  }
  throw errors::FileError(errors::FileAction::kCreateFile, wanted, EEXIST);
}

// Deletes the file only while the name still leads to the file this open created (a name
// that leads elsewhere now is left alone). The error of a failed deletion, else 0.
int DeleteOwnFile(const CreatedFile& file) {
  struct stat opened {};
  struct stat named {};
  // fstat sees the created file through its descriptor, and lstat sees the name without following
  // links. The name is unlinked only when both report the same device and inode.
  if (::fstat(file.fd.get(), &opened) != 0 || ::lstat(file.path.c_str(), &named) != 0 ||
      opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
    return 0;
  }
  return ::unlink(file.path.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::string DecryptedPathFor(std::string_view sealedPath) {
  const std::size_t slash = sealedPath.rfind('/');
  const std::size_t dot = sealedPath.rfind('.');
  // A dot before the last slash belongs to a directory: "/a.b/msg" has no extension and becomes
  // "/a.b/msg.eml".
  const bool hasExtension =
      dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  return std::string(sealedPath.substr(0, hasExtension ? dot : sealedPath.size())) + ".eml";
}

std::vector<std::u16string> RecipientCaptions(const std::vector<std::string>& addresses) {
  std::vector<std::u16string> captions;
  captions.reserve(addresses.size());
  for (const auto& address : addresses)
    captions.push_back(SystemToWide(address));
  return captions;
}

PassphrasePrompt::Answer DialogAnswer(std::u16string_view selectedAddress,
                                      std::u16string_view passphraseField) {
  return {WideToSystem(selectedAddress), WideToUtf8(passphraseField)};
}

std::optional<DecryptedMessage> DecryptMessageFile(const std::string& sealedPath,
                                                   PassphrasePrompt& prompt) {
  container::TqlxInkvaultLightDecrypt decryptor;
  decryptor.ReadHeader(sealedPath);
  std::vector<std::string> addresses;
  for (const auto& recipient : decryptor.Recipients())
    addresses.push_back(recipient.Address);
  std::optional<PassphrasePrompt::Answer> answer = prompt.Ask(addresses);
  // Cancel returns before any file is created.
  if (!answer)
    return std::nullopt;

  CreatedFile file;
  std::string content;
  try {
    file = CreateDecryptedFile(DecryptedPathFor(sealedPath));
    decryptor.Decrypt(answer->address, answer->passphrase, file.fd.get());
    platform::WipeString(answer->passphrase);
    // Reading through the descriptor rather than the name reads the very file this open created.
    content = platform::ReadFromStart(file.fd.get(), file.path);
  } catch (...) {
    platform::WipeString(answer->passphrase);
    // A descriptor below zero means no file was created. A failed deletion here is ignored so that
    // the first error is rethrown.
    if (file.fd.get() >= 0)
      DeleteOwnFile(file);
    throw;
  }
  // The file is deleted before the lines are returned, and a failed deletion becomes a FileError.
  if (const int error = DeleteOwnFile(file); error != 0)
    throw errors::FileError(errors::FileAction::kDeleteFile, file.path, error);
  DecryptedMessage message{mime::LineList::FromText(std::move(content)), file.path};
  return message;
}

}  // namespace qlx::reader
