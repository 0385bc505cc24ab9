/*
 * Tests the ECB stream framing CipherStreamEcb and the TAesCipher wrapper over it. Encryption
 * enciphers the whole 16-byte blocks of the input, then one final block holding the remaining 0 to
 * 15 bytes, zero fill and their count in byte 15; decryption reverses it. The helpers build the
 * expected ciphertext block by block with CipherBlocks, so the framing is checked against plain
 * ECB. The stream classes further down inject short reads, read errors and write errors to show
 * which blocks are written before the error reaches the caller.
 */
#include <gtest/gtest.h>

#include "container/cipher.h"
#include "container/errors.h"
#include "test_support.h"

namespace qlx::container {
namespace {

// Most tests pass this key with length 32; the key-size tests pass the same pointer with 16 or 24.
const std::array<std::uint8_t, 32> kKey = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                           12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                           23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

// Views the string's bytes without copying, so the span is valid only while that string lives.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Copies the bytes into a string so results compare with EXPECT_EQ and print readably on failure.
std::string Text(std::span<const std::uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A 16-byte plaintext block: data, zero fill, and byte 15 as given.
std::string Block(const std::string& data, int lastByte) {
  std::string block = data;
  // Data longer than 15 bytes would be cut to 15 here; with "xyz" and 3 the block is x, y, z,
  // twelve zeros, then 3.
  block.resize(15, '\0');
  block.push_back(static_cast<char>(lastByte));
  return block;
}

// Encrypts whole blocks as they are, so tests can choose every final-block byte.
std::string EncryptBlocks(const std::string& plaintext) {
  RijndaelContext context;
  InitRijndaelContext(kKey.data(), 32, TCipherDirection::Encrypt, context);
  std::string out = plaintext;
  // Only whole blocks are enciphered. The output starts as a copy, so any tail past the last whole
  // block would stay plaintext; every caller here passes a multiple of 16.
  CipherBlocks(context, reinterpret_cast<const std::uint8_t*>(plaintext.data()),
               reinterpret_cast<std::uint8_t*>(out.data()), out.size() / 16);
  return out;
}

std::string Frame(const std::string& input, TCipherDirection direction) {
  TMemoryStream in(Bytes(input));
  TMemoryStream out;
  // Uses the default final-block check, which the count-200 case in DecryptCases shows does not
  // refuse a count above 15.
  CipherStreamEcb(in, out, kKey.data(), direction, 32);
  return Text(out.Data());
}

TEST(EcbStream, DecryptCases) {
  const std::string a(16, 'a');
  const std::string b(16, 'b');
  // Each ciphertext comes from EncryptBlocks, so the final block can hold counts the encrypting
  // framing never writes. In the 40-byte case only the two whole blocks count and the second is
  // the final one, giving a then "hello". In the count-200 case all 15 data bytes come out:
  // "wrongkey" and seven zeros.
  const struct {
    const char* name;
    std::string ciphertext;
    std::string expected;
  } cases[] = {
      {"final block only, count 0", EncryptBlocks(Block("", 0)), ""},
      {"final block only, count 6", EncryptBlocks(Block("abcdef", 6)), "abcdef"},
      {"48 bytes: two blocks and the count of the third", EncryptBlocks(a + b + Block("xyz", 3)),
       a + b + "xyz"},
      {"40 bytes: bytes 32..39 ignored", EncryptBlocks(a + Block("hello", 5)) + "12345678",
       a + "hello"},
      {"count 15", EncryptBlocks(Block(std::string(15, 'f'), 15)), std::string(15, 'f')},
      {"count above 15 writes the 15 data bytes", EncryptBlocks(a + Block("wrongkey", 200)),
       a + Block("wrongkey", 0).substr(0, 15)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Frame(c.ciphertext, TCipherDirection::Decrypt), c.expected) << c.name;
  }
}

TEST(EcbStream, StrictCheckRefusesFinalBlocksTheFramingNeverWrites) {
  const std::string a(16, 'a');
  // Well formed means a count of at most 15 with only zeros between the data and byte 15; count
  // 16, count 200, a non-zero byte 14 and a non-zero byte right after the data are each refused.
  const struct {
    const char* name;
    std::string plaintext;  // whole blocks, enciphered as they are
    bool wellFormed;
  } cases[] = {
      {"count 0", a + Block("", 0), true},
      {"count 15", a + Block(std::string(15, 'f'), 15), true},
      {"count 16", a + Block("", 16), false},
      {"count 200", a + Block("wrongkey", 200), false},
      {"non-zero byte 14", a + Block(std::string("xy") + std::string(12, '\0') + "z", 2), false},
      {"non-zero byte after the data", a + Block("xy\1", 2), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream in(Bytes(EncryptBlocks(c.plaintext)));
    TMemoryStream out;
    // ECipherException is caught first so a short-read error cannot pass for the strict check's
    // format error.
    try {
      CipherStreamEcb(in, out, kKey.data(), TCipherDirection::Decrypt, 32,
                      TFinalBlockCheck::Strict);
      EXPECT_TRUE(c.wellFormed);
    } catch (const ECipherException&) {
      ADD_FAILURE() << "a short read is not what failed";
    } catch (const EInkvaultError& error) {
      EXPECT_FALSE(c.wellFormed);
      EXPECT_EQ(error.Kind(), ErrorKind::kFormat);
      // The chunk holding the damaged final block is never written.
      EXPECT_TRUE(out.Data().empty());
    }
  }
}

TEST(EcbStream, DecryptingLessThanOneBlockFails) {
  // Sizes 0, 1 and 15 hold no whole block, so there is no final block; the framing must raise a
  // format error and write nothing.
  for (const std::size_t size : {0, 1, 15}) {
    TMemoryStream in(Bytes(std::string(size, 'x')));
    TMemoryStream out;
    try {
      CipherStreamEcb(in, out, kKey.data(), TCipherDirection::Decrypt, 32);
      ADD_FAILURE() << size << " bytes decrypted";
    } catch (const ECipherException& error) {
      EXPECT_EQ(error.Kind(), ErrorKind::kFormat);
    }
    EXPECT_TRUE(out.Data().empty());
  }
}

TEST(EcbStream, EncryptedLayout) {
  // Each case gives the plaintext size, the sealed size and the final block's count. 38 bytes give
  // two whole blocks (32) plus a final block with 6 data bytes and count 6, 48 in all; 16 bytes
  // give one whole block and a final block with count 0, 32 in all.
  const struct {
    std::size_t size;
    std::size_t encrypted;
    int finalCount;
  } cases[] = {{0, 16, 0}, {1, 16, 1}, {15, 16, 15}, {16, 32, 0}, {32, 48, 0}, {38, 48, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::string plain(c.size, '\0');
    for (std::size_t i = 0; i < c.size; ++i) {
      // Letters cycling A to Z keep every data byte non-zero, so they stand apart from the zero
      // fill.
      plain[i] = static_cast<char>('A' + i % 26);
    }
    const std::string sealed = Frame(plain, TCipherDirection::Encrypt);
    ASSERT_EQ(sealed.size(), c.encrypted);
    EXPECT_EQ(static_cast<std::int64_t>(sealed.size()),
              TAesCipher::EncryptedSize(static_cast<std::int64_t>(c.size)));
    // The full blocks are plain ECB, the final block is data, zeros and the count.
    const std::size_t whole = c.size / 16 * 16;
    // For 38 bytes this compares bytes 0..31 with plain ECB of the first 32, and the next line
    // compares bytes 32..47 with the enciphered Block of the last 6 with count 6.
    EXPECT_EQ(sealed.substr(0, whole), EncryptBlocks(plain.substr(0, whole)));
    EXPECT_EQ(sealed.substr(whole), EncryptBlocks(Block(plain.substr(whole), c.finalCount)));
    EXPECT_EQ(Frame(sealed, TCipherDirection::Decrypt), plain);
  }
}

// Sizes around the 1 MiB chunk that the framing reads and writes at a time, and long enough
// for the threaded writer (4 MiB and more).
TEST(EcbStream, RoundTripAcrossChunks) {
  // Each sealed size is the whole blocks plus one final block: (1 << 20) - 16 bytes seal to
  // exactly 1 MiB, and (5 << 20) + 31 bytes seal to (5 << 20) + 32.
  for (const std::size_t size : {(1u << 20) - 16, 1u << 20, (1u << 20) + 5, (4u << 20) - 1,
                                 (4u << 20) + 16, (5u << 20) + 31}) {
    const std::string plain = testing::Pattern(size);
    const std::string sealed = Frame(plain, TCipherDirection::Encrypt);
    ASSERT_EQ(sealed.size(), size / 16 * 16 + 16);
    // Compared inside EXPECT_TRUE so a mismatch reports only the size instead of printing two
    // multi-megabyte strings.
    EXPECT_TRUE(Frame(sealed, TCipherDirection::Decrypt) == plain) << size;
  }
}

// A source that claims more bytes than it delivers, like a file cut while being read.
class TShortStream final : public TStream {
 public:
  // Size reports claimed, while Read delivers only data, so the framing expects bytes that never
  // arrive.
  TShortStream(std::string data, std::int64_t claimed)
      : m_data(std::move(data)), m_claimed(claimed) {}
  std::size_t Read(std::span<std::uint8_t> buffer) override {
    // Copies at most what remains and returns 0 once the data is used up; that zero is how the
    // shortfall shows.
    const std::size_t count = std::min(buffer.size(), m_data.size() - m_position);
    std::copy_n(m_data.begin() + static_cast<std::ptrdiff_t>(m_position), count, buffer.begin());
    m_position += count;
    return count;
  }
  void Write(std::span<const std::uint8_t>) override {}
  std::int64_t Size() override { return m_claimed; }
  std::int64_t Position() override { return static_cast<std::int64_t>(m_position); }

 private:
  std::string m_data;
  std::int64_t m_claimed;
  std::size_t m_position = 0;
};

TEST(EcbStream, ShortReadKeepsTheBlocksBeforeIt) {
  const std::string a(16, 'a');
  const std::string b(16, 'b');
  // In the first case 40 of 64 promised bytes arrive. The two whole blocks are written as plain
  // data rather than taken as the final block, and the 8 trailing bytes are dropped. When
  // encrypting a + "xy", the whole block is written and no final block is, whether 40 or 20 bytes
  // were claimed.
  const struct {
    TCipherDirection direction;
    std::string data;
    std::int64_t claimed;
    std::string written;
  } cases[] = {
      // Two whole blocks and half of the third arrive, four were promised.
      {TCipherDirection::Decrypt, EncryptBlocks(a + b) + "12345678", 64, a + b},
      // The final block itself comes up short.
      {TCipherDirection::Decrypt, EncryptBlocks(a), 32, a},
      {TCipherDirection::Encrypt, a + "xy", 40, EncryptBlocks(a)},
      {TCipherDirection::Encrypt, a + "xy", 20, EncryptBlocks(a)},
  };
  for (const auto& c : cases) {
    TShortStream in(c.data, c.claimed);
    TMemoryStream out;
    // The shortfall raises ECipherException only after the blocks before it are written, which the
    // next line checks.
    EXPECT_THROW(CipherStreamEcb(in, out, kKey.data(), c.direction, 32), ECipherException);
    EXPECT_EQ(Text(out.Data()), c.written);
  }
}

// Both the direct and the threaded writer stop at the failed write and raise its error.
class TFailingSink final : public TStream {
 public:
  // capacity is the total the sink accepts. A write that would pass it throws and is not counted,
  // so Size never exceeds it.
  explicit TFailingSink(std::size_t capacity) : m_capacity(capacity) {}
  std::size_t Read(std::span<std::uint8_t>) override { return 0; }
  void Write(std::span<const std::uint8_t> data) override {
    if (m_written + data.size() > m_capacity) {
      throw std::runtime_error("disk full");
    }
    m_written += data.size();
  }
  std::int64_t Size() override { return static_cast<std::int64_t>(m_written); }
  std::int64_t Position() override { return Size(); }

 private:
  std::size_t m_capacity;
  std::size_t m_written = 0;
};

TEST(EcbStream, WriteFailureStopsTheStream) {
  // 100 bytes fit in one chunk, and 9 MiB is past the 4 MiB size that brings in the threaded
  // writer, so both writers are covered, each with half the output refused.
  for (const std::size_t size : {std::size_t{100}, std::size_t{9} << 20}) {
    for (const auto direction : {TCipherDirection::Encrypt, TCipherDirection::Decrypt}) {
      TMemoryStream in(Bytes(std::string(size, 'x')));
      TFailingSink sink(size / 2);
      try {
        CipherStreamEcb(in, sink, kKey.data(), direction, 32);
        ADD_FAILURE() << "no error for " << size;
      } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "disk full");
      }
      EXPECT_LE(sink.Size(), static_cast<std::int64_t>(size / 2));
    }
  }
}

TEST(EcbStream, ThreadedShortReadKeepsTheBlocksBeforeIt) {
  // 6 MiB seals to 6 MiB + 16 bytes. Only the first 5 MiB + 8 arrive, so 5 MiB of whole blocks are
  // deciphered and written before the error, and the 8-byte remnant is dropped.
  const std::string plain(6u << 20, 'p');
  const std::string sealed = Frame(plain, TCipherDirection::Encrypt);
  TShortStream in(sealed.substr(0, (5u << 20) + 8), static_cast<std::int64_t>(sealed.size()));
  TMemoryStream out;
  EXPECT_THROW(CipherStreamEcb(in, out, kKey.data(), TCipherDirection::Decrypt, 32),
               ECipherException);
  EXPECT_EQ(out.Data().size(), 5u << 20);
}

// A read error (not a short read) after some chunks: what was deciphered before it is still
// written, as it would be without the writer thread.
class TFailingSource final : public TStream {
 public:
  // good is how many bytes can be read. The first read that would pass it throws instead of
  // returning a short count.
  explicit TFailingSource(std::size_t good) : m_good(good) {}
  std::size_t Read(std::span<std::uint8_t> buffer) override {
    if (m_position + buffer.size() > m_good) {
      throw std::runtime_error("read error");
    }
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0x5A});
    m_position += buffer.size();
    return buffer.size();
  }
  void Write(std::span<const std::uint8_t>) override {}
  // Claims 16 MiB so the framing keeps reading past the failure point; when decrypting, it treats
  // the chunks read so far as whole data blocks, not the final block.
  std::int64_t Size() override { return std::int64_t{16} << 20; }
  std::int64_t Position() override { return static_cast<std::int64_t>(m_position); }

 private:
  std::size_t m_good;
  std::size_t m_position = 0;
};

TEST(EcbStream, ReadErrorKeepsWhatWasDecipheredBeforeIt) {
  for (const auto direction : {TCipherDirection::Encrypt, TCipherDirection::Decrypt}) {
    // With reads of the 1 MiB chunk, three succeed and the fourth throws, so exactly 3 MiB reach
    // the output in both directions.
    TFailingSource in(3u << 20);
    TMemoryStream out;
    EXPECT_THROW(CipherStreamEcb(in, out, kKey.data(), direction, 32), std::runtime_error);
    EXPECT_EQ(out.Data().size(), 3u << 20);
  }
}

TEST(AesCipher, KeySizeSetsKeyLength) {
  TAesCipher cipher;
  // A new cipher has no key size yet, so it reports length 0, and it starts in ECB mode.
  EXPECT_EQ(cipher.KeyLength(), 0);
  EXPECT_EQ(cipher.CipherMode(), cmECB);
  for (const auto& [size, length] : {std::pair{ks128, 16}, {ks192, 24}, {ks256, 32}}) {
    cipher.SetKeySize(size);
    EXPECT_EQ(cipher.KeySize(), size);
    EXPECT_EQ(cipher.KeyLength(), length);
  }
}

// Each key size reaches the framing with its own key length.
TEST(AesCipher, StreamUsesTheKeyLength) {
  for (const auto size : {ks128, ks192, ks256}) {
    TAesCipher cipher;
    cipher.SetKeySize(size);
    // The cipher must give the same bytes as the framing called with kKey and this size's key
    // length from kAesKeyLengths.
    cipher.LoadKey(kKey);
    TMemoryStream plain(Bytes("sixteen bytes!!!"));
    TMemoryStream sealed;
    cipher.EncipherStream(plain, sealed);
    TMemoryStream expected;
    TMemoryStream again(Bytes("sixteen bytes!!!"));
    CipherStreamEcb(again, expected, kKey.data(), TCipherDirection::Encrypt, kAesKeyLengths[size]);
    EXPECT_EQ(Text(sealed.Data()), Text(expected.Data()));
    // Writing left the position at the end, so Rewind is needed before DecipherStream can read the
    // 32 sealed bytes.
    sealed.Rewind();
    TMemoryStream back;
    cipher.DecipherStream(sealed, back);
    EXPECT_EQ(Text(back.Data()), "sixteen bytes!!!");
  }
}

// Two random 256-bit keys enciphering the same four bytes must give different 16-byte outputs.
TEST(AesCipher, RandomizedKeysDiffer) {
  TAesCipher first;
  TAesCipher second;
  for (TAesCipher* cipher : {&first, &second}) {
    cipher->SetKeySize(ks256);
    cipher->RandomizeKey();
  }
  TMemoryStream in1(Bytes("same")), in2(Bytes("same")), out1, out2;
  first.EncipherStream(in1, out1);
  second.EncipherStream(in2, out2);
  EXPECT_NE(Text(out1.Data()), Text(out2.Data()));
}

TEST(AesCipher, KeyFromPassphraseIsTheDerivedKey) {
  TAesCipher fromPassphrase;
  fromPassphrase.SetKeySize(ks128);
  // The derived key must act like the known key loaded directly, shown by equal ciphertext of a
  // one-byte message.
  fromPassphrase.KeyFromPassphrase("password");
  TAesCipher loaded;
  loaded.SetKeySize(ks128);
  // The known answer for "password" with 16 bytes.
  loaded.LoadKey(testing::FromHex("e6d00ec7c951e166154bbdfcc708ce29"));
  TMemoryStream in1(Bytes("x")), in2(Bytes("x")), out1, out2;
  fromPassphrase.EncipherStream(in1, out1);
  loaded.EncipherStream(in2, out2);
  EXPECT_EQ(Text(out1.Data()), Text(out2.Data()));
}

TEST(AesCipher, ChainedModeIsRefused) {
  TAesCipher cipher;
  cipher.SetKeySize(ks256);
  cipher.SetCipherMode(cmCBC);
  TMemoryStream in(Bytes(std::string(32, 'x'))), out;
  // Only ECB is accepted; with the chaining mode set, DecipherStream throws std::logic_error.
  EXPECT_THROW(cipher.DecipherStream(in, out), std::logic_error);
}

}  // namespace
}  // namespace qlx::container
