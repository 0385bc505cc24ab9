/*
 * Tests SealMessage, SealFile and SealStream by opening their output with
 * TqlxInkvaultLightDecrypt. The tests check file sizes, that every recipient can open the message,
 * a fresh message key per seal, and the argument checks. Open runs ReadHeader, then Decrypt for
 * one address and passphrase into a file, and returns that file's bytes.
 */
#include "container/sealer.h"

#include <gtest/gtest.h>

#include "container/cipher.h"
#include "container/decryptor.h"
#include "container/errors.h"
#include "test_support.h"

namespace qlx::container {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

std::string Open(const std::string& sealed, const std::string& address,
                 const std::string& passphrase, const std::string& output) {
  TqlxInkvaultLightDecrypt decryptor;
  decryptor.ReadHeader(sealed);
  decryptor.Decrypt(address, passphrase, output);
  return ReadFile(output);
}

TEST(Sealer, RoundTripSizes) {
  TempDir dir;
  const std::vector<SealRecipient> recipients = {{"a@example.com", "alpha"}};
  for (const std::size_t size : {0u, 1u, 15u, 16u, 17u, 4096u, (3u << 20) + 7}) {
    SCOPED_TRACE(size);
    const std::string message = testing::Pattern(size);
    const std::string sealed = (dir / "m.qlxivl").string();
    SealMessage(recipients, message, sealed);
    // With one recipient the file is 11 + 4 bytes, the address (13 here), 48 bytes, then the
    // framed body; 17 bytes give 11 + 4 + 13 + 48 + 16 + 16 = 108.
    EXPECT_EQ(std::filesystem::file_size(sealed), 11 + 4 + 13 + 48 + size / 16 * 16 + 16);
    EXPECT_TRUE(Open(sealed, "a@example.com", "alpha", (dir / "m.eml").string()) == message);
  }
}

TEST(Sealer, EveryRecipientOpensTheSameMessage) {
  TempDir dir;
  // Covers an empty passphrase and a non-ASCII UTF-8 one.
  const std::vector<SealRecipient> recipients = {{"one@example.com", "first"},
                                                 {"two@example.com", ""},
                                                 {"three@example.com", "s\xc3\xa9same"}};
  const std::string message = "Subject: hi\r\n\r\nbody\r\n";
  const std::string input = (dir / "in.eml").string();
  WriteFile(input, message);
  const std::string sealed = (dir / "m.qlxivl").string();
  SealFile(recipients, input, sealed);

  TqlxInkvaultLightDecrypt decryptor;
  decryptor.ReadHeader(sealed);
  ASSERT_EQ(decryptor.RecipientCount(), 3);
  for (std::size_t i = 0; i < recipients.size(); ++i) {
    // Recipients come back in the order they were sealed.
    EXPECT_EQ(decryptor.Recipients()[i].Address, recipients[i].Address);
    EXPECT_EQ(Open(sealed, recipients[i].Address, recipients[i].Passphrase,
                   (dir / ("out" + std::to_string(i))).string()),
              message);
  }
  // A wrong passphrase for a listed address fails with EInkvaultError.
  EXPECT_THROW(Open(sealed, "one@example.com", "second", (dir / "x").string()), EInkvaultError);
}

TEST(Sealer, EachSealHasItsOwnMessageKey) {
  TempDir dir;
  const std::vector<SealRecipient> recipients = {{"a@b", "pw"}};
  SealMessage(recipients, "same message", (dir / "1").string());
  SealMessage(recipients, "same message", (dir / "2").string());
  // The same message and recipient give different files, so the message key is not fixed.
  EXPECT_NE(ReadFile(dir / "1"), ReadFile(dir / "2"));
}

// With a chosen message key the body is the plain framing under that key.
TEST(Sealer, ChosenMessageKey) {
  std::array<std::uint8_t, 32> key;
  for (std::size_t i = 0; i < key.size(); ++i) {
    // Key bytes run from 200 down to 169.
    key[i] = static_cast<std::uint8_t>(200 - i);
  }
  TMemoryStream message(std::span(reinterpret_cast<const std::uint8_t*>("abc"), 3));
  TMemoryStream sealed;
  SealStream({{"a@b", "pw"}}, message, sealed, key);
  const std::span<const std::uint8_t> bytes = sealed.Data();
  ASSERT_EQ(bytes.size(), 11u + 4 + 3 + 48 + 16);

  // For address "a@b" the body starts at 11 + 4 + 3 + 48 = 66.
  TMemoryStream body(bytes.subspan(66));
  TMemoryStream plain;
  CipherStreamEcb(body, plain, key.data(), TCipherDirection::Decrypt, 32);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain.Data().data()), plain.Data().size()),
            "abc");

  TMemoryStream again(std::span(reinterpret_cast<const std::uint8_t*>("abc"), 3));
  // A 16-byte message key is refused with std::invalid_argument.
  EXPECT_THROW(SealStream({{"a@b", "pw"}}, again, sealed, std::span(key).first(16)),
               std::invalid_argument);
}

TEST(Sealer, RefusesAddressesTheReaderCannotHold) {
  TempDir dir;
  // An address of 257 bytes is refused with std::invalid_argument.
  EXPECT_THROW(SealMessage({{std::string(257, 'a'), "pw"}}, "m", (dir / "x").string()),
               std::invalid_argument);
}

}  // namespace
}  // namespace qlx::container
