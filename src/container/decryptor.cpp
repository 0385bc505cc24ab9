#include "container/decryptor.h"

#include <algorithm>
#include <cstring>

#include "container/errors.h"
#include "container/file_stream.h"

namespace qlx::container {
namespace {

constexpr std::string_view kMagic = "QLX";
constexpr std::string_view kKeyMarker = "QLXKEY";
constexpr std::size_t kMessageKeySize = 32;
constexpr std::int64_t kFixedHeaderSize = 11;
// Address length, no address bytes, key block.
constexpr std::int64_t kSmallestEntrySize = 4 + kKeyBlockSize;
// The address buffer of the format holds 256 bytes.
constexpr std::int32_t kMaxAddressLength = 256;

[[noreturn]] void ThrowInvalidFormat() {
  throw EInkvaultError(ErrorKind::kFormat);
}

// Reads the header field by field through a buffer; any short field is a bad header.
class THeaderReader {
 public:
  explicit THeaderReader(TFileStream& file) : m_file(file) {}

  void ReadExact(std::uint8_t* out, std::size_t count) {
    while (count > 0) {
      if (m_next == m_end) {
        m_end = m_file.Read(m_buffer);
        m_next = 0;
        if (m_end == 0) {
          ThrowInvalidFormat();
        }
      }
      const std::size_t take = std::min(count, m_end - m_next);
      std::memcpy(out, m_buffer.data() + m_next, take);
      m_next += take;
      out += take;
      count -= take;
    }
  }

  std::int32_t ReadInt32() {
    std::uint8_t bytes[4];
    ReadExact(bytes, sizeof(bytes));
    return static_cast<std::int32_t>(std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                     std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24);
  }

  std::int64_t Position() const {
    return m_file.Position() - static_cast<std::int64_t>(m_end - m_next);
  }

 private:
  TFileStream& m_file;
  std::array<std::uint8_t, 64 * 1024> m_buffer;
  std::size_t m_next = 0;
  std::size_t m_end = 0;
};

// The message key is needed for one body only.
class KeyWiper {
 public:
  explicit KeyWiper(TAesCipher& cipher) : m_cipher(cipher) {}
  KeyWiper(const KeyWiper&) = delete;
  KeyWiper& operator=(const KeyWiper&) = delete;
  ~KeyWiper() { m_cipher.WipeKey(); }

 private:
  TAesCipher& m_cipher;
};

bool SameAddress(std::string_view a, std::string_view b) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

TqlxInkvaultLightBase::TqlxInkvaultLightBase() {
  m_cipher.SetKeySize(ks256);
  m_cipher.RandomizeKey();
  // Only the body is judged strictly: its key was proven by the marker first, so a
  // malformed final block means damage (a cut-off file), never a wrong passphrase. Key blocks
  // are deciphered leniently by a cipher of their own, so a wrong passphrase still ends at
  // the marker check.
  m_cipher.SetFinalBlockCheck(TFinalBlockCheck::Strict);
}

void TqlxInkvaultLightBase::DecryptWithPassphrase(TStream& input, TStream& output,
                                                  std::string_view passphrase) {
  TAesCipher cipher;
  cipher.SetKeySize(ks128);
  cipher.KeyFromPassphrase(passphrase);
  cipher.DecipherStream(input, output);
}

void TqlxInkvaultLightBase::UnwrapKey(std::span<const std::uint8_t, kKeyBlockSize> keyBlock,
                                      std::string_view passphrase) {
  TMemoryStream wrapped(keyBlock);
  TMemoryStream plain;
  DecryptWithPassphrase(wrapped, plain, passphrase);
  const std::span<const std::uint8_t> bytes = plain.Data();
  // A marker followed by less than a whole key cannot come from a sealer: treated as a
  // wrong passphrase rather than loading a partial key.
  if (bytes.size() < kKeyMarker.size() + kMessageKeySize ||
      !std::equal(kKeyMarker.begin(), kKeyMarker.end(), bytes.begin())) {
    throw EInkvaultError(ErrorKind::kPassphrase);
  }
  m_cipher.LoadKey(bytes.subspan(kKeyMarker.size(), kMessageKeySize));
}

void TqlxInkvaultLightDecrypt::ReadHeader(const std::string& path) {
  m_sealedPath = path;
  m_recipientCount = 0;
  m_recipients.clear();
  m_bodyOffset = 0;

  TFileStream file = TFileStream::OpenRead(path);
  const std::int64_t fileSize = file.Size();
  THeaderReader reader(file);

  std::uint8_t magic[3];
  reader.ReadExact(magic, sizeof(magic));
  if (!std::equal(kMagic.begin(), kMagic.end(), magic)) {
    ThrowInvalidFormat();
  }
  std::uint8_t skipped[4];
  reader.ReadExact(skipped, sizeof(skipped));

  // Checked before anything is sized by it: a few bytes must not claim millions of entries.
  const std::int32_t count = reader.ReadInt32();
  if (count < 0 || count > (fileSize - kFixedHeaderSize) / kSmallestEntrySize) {
    ThrowInvalidFormat();
  }
  m_recipientCount = count;
  m_recipients.reserve(static_cast<std::size_t>(count));

  std::array<std::uint8_t, kMaxAddressLength> address;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t length = reader.ReadInt32();
    if (length < 0 || length > kMaxAddressLength) {
      ThrowInvalidFormat();
    }
    reader.ReadExact(address.data(), static_cast<std::size_t>(length));
    TRecipientInfo& recipient = m_recipients.emplace_back();
    const auto end = std::find(address.begin(), address.begin() + length, 0);
    recipient.Address.assign(address.begin(), end);
    reader.ReadExact(recipient.KeyBlock.data(), recipient.KeyBlock.size());
  }
  m_bodyOffset = reader.Position();
}

void TqlxInkvaultLightDecrypt::UnwrapFor(std::string_view address, std::string_view passphrase) {
  const auto match =
      std::find_if(m_recipients.begin(), m_recipients.end(),
                   [&](const TRecipientInfo& r) { return SameAddress(r.Address, address); });
  if (match == m_recipients.end()) {
    throw EInkvaultError(ErrorKind::kAddressNotFound);
  }
  UnwrapKey(match->KeyBlock, passphrase);
}

TFileStream TqlxInkvaultLightDecrypt::OpenBody() const {
  return TFileStream::OpenRead(m_sealedPath, m_bodyOffset);
}

void TqlxInkvaultLightDecrypt::Decrypt(std::string_view address, std::string_view passphrase,
                                       const std::string& outputPath) {
  UnwrapFor(address, passphrase);
  const KeyWiper wiper(Cipher());
  // Opening the sealed file first means a vanished sealed file leaves no output behind.
  TFileStream body = OpenBody();
  TFileStream output = TFileStream::Create(outputPath);
  Cipher().DecipherStream(body, output);
}

void TqlxInkvaultLightDecrypt::Decrypt(std::string_view address, std::string_view passphrase,
                                       int outputFd) {
  UnwrapFor(address, passphrase);
  const KeyWiper wiper(Cipher());
  TFileStream body = OpenBody();
  TFileStream output = TFileStream::Borrow(outputFd, "fd " + std::to_string(outputFd));
  Cipher().DecipherStream(body, output);
}

}  // namespace qlx::container
