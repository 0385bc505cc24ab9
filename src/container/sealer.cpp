/*
 * Writes the sealed layout: "QLX", an int32 zero, the recipient count, then for each recipient the
 * address length, the address bytes and a key block, followed by the message body. Each key block
 * is "QLXKEY" plus the message key, enciphered under a ks128 TAesCipher keyed from that
 * recipient's passphrase. The body is enciphered with a ks256 TAesCipher under the message key.
 * SealMessage and SealFile only open the streams and delegate to SealStream.
 */
#include "container/sealer.h"

#include <stdexcept>

#include "container/cipher.h"
#include "container/file_stream.h"
#include "container/system_random.h"

namespace qlx::container {
namespace {

constexpr std::string_view kHeaderStart = "QLX";
constexpr std::string_view kKeyMarker = "QLXKEY";
constexpr std::size_t kMaxAddressLength = 256;

// Little-endian two's complement: 300 is written as 2C 01 00 00.
void WriteInt32(TStream& output, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  const std::uint8_t bytes[4] = {
      static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
      static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
  output.Write(bytes);
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

// The random key lives in SecretBytes, so it is wiped when this call ends.
void SealStream(const std::vector<SealRecipient>& recipients, TStream& message, TStream& output) {
  SecretBytes messageKey(kAesMaxKeyLength);
  FillRandom(messageKey);
  SealStream(recipients, message, output, messageKey);
}

void SealStream(const std::vector<SealRecipient>& recipients, TStream& message, TStream& output,
                std::span<const std::uint8_t> messageKey) {
  // Both checks run before anything is written, so an invalid argument leaves the output stream
  // untouched.
  if (messageKey.size() != kAesMaxKeyLength) {
    throw std::invalid_argument("the message key has 32 bytes");
  }
  for (const SealRecipient& recipient : recipients) {
    if (recipient.Address.size() > kMaxAddressLength) {
      throw std::invalid_argument("address longer than 256 bytes: " + recipient.Address);
    }
  }
  TAesCipher body;
  body.SetKeySize(ks256);
  body.LoadKey(messageKey);

  // The key plaintext is built once for all recipients and is wiped on release because
  // TMemoryStream uses SecureBuffer.
  TMemoryStream keyPlaintext;
  keyPlaintext.Write(Bytes(kKeyMarker));
  keyPlaintext.Write(messageKey);

  output.Write(Bytes(kHeaderStart));
  WriteInt32(output, 0);
  WriteInt32(output, static_cast<std::int32_t>(recipients.size()));
  for (const SealRecipient& recipient : recipients) {
    WriteInt32(output, static_cast<std::int32_t>(recipient.Address.size()));
    output.Write(Bytes(recipient.Address));
    TAesCipher wrap;
    wrap.SetKeySize(ks128);
    wrap.KeyFromPassphrase(recipient.Passphrase);
    // Without the rewind, every recipient after the first would read an exhausted stream and get
    // an empty key block.
    keyPlaintext.Rewind();
    wrap.EncipherStream(keyPlaintext, output);
  }
  // The body must come after every key block, matching the layout above.
  body.EncipherStream(message, output);
}

void SealMessage(const std::vector<SealRecipient>& recipients, std::string_view message,
                 const std::string& outputPath) {
  TMemoryStream input(Bytes(message));
  TFileStream output = TFileStream::Create(outputPath);
  SealStream(recipients, input, output);
}

void SealFile(const std::vector<SealRecipient>& recipients, const std::string& inputPath,
              const std::string& outputPath, std::span<const std::uint8_t> messageKey) {
  TFileStream input = TFileStream::OpenRead(inputPath);
  TFileStream output = TFileStream::Create(outputPath);
  // An empty key asks for a random one. Any other size goes to the overload, which rejects sizes
  // other than kAesMaxKeyLength.
  if (messageKey.empty()) {
    SealStream(recipients, input, output);
  } else {
    SealStream(recipients, input, output, messageKey);
  }
}

}  // namespace qlx::container
