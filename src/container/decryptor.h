#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "container/cipher.h"
#include "container/file_stream.h"
#include "container/recipient_info.h"
#include "container/stream.h"

namespace qlx::container {

// Holds the recipients of a sealed file and the body cipher, whose key starts random and
// becomes the message key once a key block is unwrapped.
class TqlxInkvaultLightBase {
 public:
  TqlxInkvaultLightBase();
  TqlxInkvaultLightBase(const TqlxInkvaultLightBase&) = delete;
  TqlxInkvaultLightBase& operator=(const TqlxInkvaultLightBase&) = delete;
  virtual ~TqlxInkvaultLightBase() = default;

  std::int32_t RecipientCount() const { return m_recipientCount; }
  const TRecipientInfos& Recipients() const { return m_recipients; }

  // Decrypts a key block with the passphrase, checks its marker and loads the message key
  // into the body cipher. Raises "Invalid passphrase." when the marker is missing.
  void UnwrapKey(std::span<const std::uint8_t, kKeyBlockSize> keyBlock,
                 std::string_view passphrase);
  // Decrypts the input into the output with an AES-128 key derived from the passphrase.
  void DecryptWithPassphrase(TStream& input, TStream& output, std::string_view passphrase);

 protected:
  TAesCipher& Cipher() { return m_cipher; }

  std::int32_t m_recipientCount = 0;
  TRecipientInfos m_recipients;

 private:
  TAesCipher m_cipher;
};

// Reads a sealed file's header and decrypts its body for one recipient.
class TqlxInkvaultLightDecrypt : public TqlxInkvaultLightBase {
 public:
  // Parses the header; raises "Invalid file format." on a bad or impossible header.
  void ReadHeader(const std::string& path);

  // Finds the address, unwraps the key and only then decrypts the body into the output
  // file, which is created (mode 0600) or truncated. A body whose final block the framing
  // cannot have written (cut off or damaged) raises "Invalid file format." after the key was
  // unwrapped; what was written before stays for the caller to remove.
  void Decrypt(std::string_view address, std::string_view passphrase,
               const std::string& outputPath);
  // The same into a descriptor that the caller opened and keeps.
  void Decrypt(std::string_view address, std::string_view passphrase, int outputFd);

  std::int64_t BodyOffset() const { return m_bodyOffset; }
  const std::string& SealedPath() const { return m_sealedPath; }

 private:
  // Unwraps the message key of the first recipient with that address.
  void UnwrapFor(std::string_view address, std::string_view passphrase);
  TFileStream OpenBody() const;

  std::int64_t m_bodyOffset = 0;
  std::string m_sealedPath;
};

}  // namespace qlx::container
