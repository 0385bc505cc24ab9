/*
 * Keeps the AES key in a fixed 32-byte array, of which only the first KeyLength() bytes are used.
 * The key length is chosen by SetKeySize, then the key is filled by LoadKey, KeyFromPassphrase or
 * RandomizeKey. Both stream methods require ECB mode and pass the key and its length to
 * CipherStreamEcb. The destructor wipes the key.
 */
#include "container/cipher.h"

#include <algorithm>
#include <stdexcept>

#include "container/errors.h"
#include "container/passphrase_key.h"
#include "container/system_random.h"

namespace qlx::container {

TAesCipher::~TAesCipher() {
  WipeKey();
}

void TAesCipher::SetKeySize(TAesKeySize keySize) {
  // ks256 is the last enumerator, so any larger value would index past the end of kAesKeyLengths.
  if (keySize > ks256) {
    throw std::invalid_argument("unknown AES key size");
  }
  m_keySize = keySize;
  m_keyLength = kAesKeyLengths[keySize];
}

void TAesCipher::LoadKey(std::span<const std::uint8_t> key) {
  if (key.size() < static_cast<std::size_t>(m_keyLength)) {
    throw std::invalid_argument("AES key shorter than the key length");
  }
  // Only KeyLength() bytes are copied, so the rest of the array keeps whatever it held before.
  std::copy_n(key.begin(), m_keyLength, m_key.begin());
}

void TAesCipher::WipeKey() {
  SecureWipe(m_key.data(), m_key.size());
}

void TAesCipher::RequireEcb() const {
  // The chained mode is never selected by the reader, so it is not built.
  if (CipherMode() != cmECB) {
    throw std::logic_error("only the ECB stream framing is available");
  }
}

void TAesCipher::DecipherStream(TStream& input, TStream& output) {
  RequireEcb();
  // Only decryption passes the configured final-block check; EncipherStream leaves CipherStreamEcb
  // on its Lenient default.
  CipherStreamEcb(input, output, m_key.data(), TCipherDirection::Decrypt, m_keyLength,
                  m_finalBlockCheck);
}

void TAesCipher::EncipherStream(TStream& input, TStream& output) {
  RequireEcb();
  CipherStreamEcb(input, output, m_key.data(), TCipherDirection::Encrypt, m_keyLength);
}

void TAesCipher::KeyFromPassphrase(std::string_view passphrase) {
  const SecretBytes derived =
      DerivePassphraseKey(passphrase, static_cast<std::size_t>(m_keyLength));
  std::copy(derived.begin(), derived.end(), m_key.begin());
}

void TAesCipher::RandomizeKey() {
  FillRandom(m_key);
}

}  // namespace qlx::container
