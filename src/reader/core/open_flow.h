#pragma once

// From a sealed file to the decrypted message's lines: the passphrase step and the
// decrypted file beside the sealed one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mime/line_list.h"

namespace qlx::reader {

/// The sealed path with its extension (from the last "." after the last "/") replaced by
/// ".eml", or ".eml" appended when the name has none.
std::string DecryptedPathFor(std::string_view sealedPath);

/// The passphrase step: the window's dialog, or the command line's answer.
class PassphrasePrompt {
 public:
  struct Answer {
    std::string address;     // 8-bit text, as the sealed file holds addresses
    std::string passphrase;  // the bytes the key derivation receives
  };

  virtual ~PassphrasePrompt() = default;

  /// Shown with `addresses` in file order, the first one selected and the passphrase empty.
  /// Nothing on Cancel.
  virtual std::optional<Answer> Ask(const std::vector<std::string>& addresses) = 0;
};

/// The dialog's list entries: the addresses converted from the system code page.
std::vector<std::u16string> RecipientCaptions(const std::vector<std::string>& addresses);

/// What the dialog hands on for OK: the chosen address in the system code page and the
/// passphrase field with every UTF-16 unit encoded on its own.
PassphrasePrompt::Answer DialogAnswer(std::u16string_view selectedAddress,
                                      std::u16string_view passphraseField);

struct DecryptedMessage {
  mime::LineList lines;
  std::string decryptedPath;  // where the decrypted file was, now deleted
};

/// Reads the sealed file's recipients, asks for address and passphrase, decrypts into a file
/// beside the sealed one, loads its lines and deletes it. The file is created new (mode
/// 0600): when DecryptedPathFor's name is taken, the first free "name-2.eml", "name-3.eml",
/// ... is used instead, so no file of the user's is replaced, read or deleted. A failed
/// decryption deletes the file it created. Nothing on Cancel; errors pass through with the
/// container's texts.
std::optional<DecryptedMessage> DecryptMessageFile(const std::string& sealedPath,
                                                   PassphrasePrompt& prompt);

}  // namespace qlx::reader
