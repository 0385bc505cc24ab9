#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "container/aes/rijndael.h"
#include "container/stream.h"

namespace qlx::container {

enum TCipherMode : std::uint8_t { cmECB = 0, cmCBC = 1 };
enum TAesKeySize : std::uint8_t { ks128 = 0, ks192 = 1, ks256 = 2 };

// How a decrypted final block is judged. Lenient: a count above 15 writes the block's 15
// data bytes, as a wrong key must still reach the marker check of a key block. Strict: a count
// above 15 or a non-zero byte between the data and the count cannot come from the framing,
// so the stream is damaged and the decryption fails.
enum class TFinalBlockCheck : std::uint8_t { Lenient, Strict };

// Key length in bytes of each TAesKeySize.
inline constexpr std::array<std::int32_t, 3> kAesKeyLengths = {16, 24, 32};
inline constexpr std::size_t kAesMaxKeyLength = 32;

class TCipherComponent {
 public:
  TCipherComponent() = default;
  TCipherComponent(const TCipherComponent&) = delete;
  TCipherComponent& operator=(const TCipherComponent&) = delete;
  virtual ~TCipherComponent() = default;
};

class TCipherBase : public TCipherComponent {};

class TSymmetricCipher : public TCipherBase {
 public:
  TCipherMode CipherMode() const { return m_cipherMode; }
  void SetCipherMode(TCipherMode mode) { m_cipherMode = mode; }

 private:
  TCipherMode m_cipherMode = cmECB;
};

// AES in the ECB stream framing: whole blocks, then a final block whose byte 15 counts
// the data bytes it carries.
class TAesCipher : public TSymmetricCipher {
 public:
  TAesCipher() = default;
  ~TAesCipher() override;

  TAesKeySize KeySize() const { return m_keySize; }
  // Also sets the key length; must come before any other use.
  void SetKeySize(TAesKeySize keySize);
  std::int32_t KeyLength() const { return m_keyLength; }

  // Copies KeyLength() bytes of `key` into the key.
  void LoadKey(std::span<const std::uint8_t> key);
  // Forgets the key (all zero bytes).
  void WipeKey();

  TFinalBlockCheck FinalBlockCheck() const { return m_finalBlockCheck; }
  // Applies to DecipherStream; Lenient until set.
  void SetFinalBlockCheck(TFinalBlockCheck check) { m_finalBlockCheck = check; }

  virtual void DecipherStream(TStream& input, TStream& output);
  virtual void EncipherStream(TStream& input, TStream& output);
  virtual void KeyFromPassphrase(std::string_view passphrase);
  virtual void RandomizeKey();

  // Bytes of ciphertext that n bytes of plaintext become.
  static std::int64_t EncryptedSize(std::int64_t n) { return (n & ~std::int64_t{15}) + 16; }

 private:
  void RequireEcb() const;

  std::array<std::uint8_t, kAesMaxKeyLength> m_key{};
  TAesKeySize m_keySize = ks128;
  std::int32_t m_keyLength = 0;
  TFinalBlockCheck m_finalBlockCheck = TFinalBlockCheck::Lenient;
};

// The framing itself, in either direction. Reads from the input's current position; the
// block count comes from its total size. Raises ECipherException "Invalid file format" when a
// read comes up short, after writing every block decided before it. A strict check that
// fails raises EInkvaultError "Invalid file format." without writing the chunk that holds the
// final block.
void CipherStreamEcb(TStream& input, TStream& output, const std::uint8_t* key,
                     TCipherDirection direction, std::int32_t keyLength,
                     TFinalBlockCheck check = TFinalBlockCheck::Lenient);

}  // namespace qlx::container
