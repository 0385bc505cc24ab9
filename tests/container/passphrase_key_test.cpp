/*
 * Tests the passphrase key derivation DerivePassphraseKey against recorded known answers and for
 * its properties. It also tests the stages the derivation is built from: PmdInit sets the digest
 * state, PmdUpdate feeds passphrase bytes, PmdFinal produces the key, and MbcKeySchedule fixes the
 * round count. Derive returns keys as hex so failures print readably.
 */
#include "container/passphrase_key.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace qlx::container {
namespace {

using testing::DataPath;
using testing::FromHex;
using testing::ReadVecFile;
using testing::ToHex;

// Passphrases are stored as hex in the record file, so any byte, zero included, can be turned back
// into the text DerivePassphraseKey takes.
std::string AsText(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::string Derive(std::string_view passphrase, std::size_t length) {
  const SecretBytes key = DerivePassphraseKey(passphrase, length);
  return ToHex(key.data(), key.size());
}

// Known answers from an independent implementation: empty, 1, 7, 8, 9 and 257 bytes,
// letter case, more than 256 bytes requested.
TEST(PassphraseKey, KnownAnswers) {
  const auto records = ReadVecFile(DataPath("passphrase_key.vec"));
  ASSERT_EQ(records.size(), 11u);
  for (const auto& record : records) {
    SCOPED_TRACE("passphrase " + record.at("Passphrase"));
    const std::size_t length = std::stoul(record.at("Length"));
    const std::string expected = record.at("Key");
    // Keys are capped at 256 bytes, so a request for 300 still yields 512 hex digits.
    EXPECT_EQ(expected.size(), 2 * std::min<std::size_t>(length, 256));
    EXPECT_EQ(Derive(AsText(FromHex(record.at("Passphrase"))), length), expected);
  }
}

TEST(PassphraseKey, InitialDigestIsPi) {
  PmdContext context;
  PmdInit(context);
  EXPECT_EQ(ToHex(context.digest.data(), 32),
            "243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c89");
  // Offset 224 reads the last 32 of the digest's first 256 bytes.
  EXPECT_EQ(ToHex(context.digest.data() + 224, 32),
            "5748986263e8144055ca396a2aab10b6b4cc5c341141e8cea15486af7c72e993");
  EXPECT_EQ(context.digestIndex, 0);
  EXPECT_EQ(context.keyIndex, 0);
  EXPECT_EQ(ToHex(context.mixingKey.data(), 16), std::string(32, '5'));
}

TEST(PassphraseKey, ShorterRequestsArePrefixes) {
  const std::string full = Derive("correct horse", 300);
  ASSERT_EQ(full.size(), 512u);
  // Length 0 gives an empty key, which matches the empty prefix.
  for (const std::size_t length : {0, 1, 16, 17, 32, 255, 256}) {
    EXPECT_EQ(Derive("correct horse", length), full.substr(0, 2 * length));
  }
}

// Feeding the passphrase in pieces gives the same digest as feeding it at once, so the
// group-of-8 mixing does not depend on how updates are split.
TEST(PassphraseKey, UpdatesMaySplitAnywhere) {
  const std::string passphrase(300, 'q');
  const auto bytes = reinterpret_cast<const std::uint8_t*>(passphrase.data());
  // Splits fall before, at and after an 8-byte group boundary, and at 256.
  for (const std::size_t split : {1, 7, 8, 9, 256, 299}) {
    PmdContext context;
    PmdInit(context);
    PmdUpdate(context, std::span(bytes, split));
    PmdUpdate(context, std::span(bytes + split, passphrase.size() - split));
    const SecretBytes key = PmdFinal(context, 32);
    EXPECT_EQ(ToHex(key.data(), key.size()), Derive(passphrase, 32)) << split;
  }
}

TEST(PassphraseKey, DeterministicAndCaseSensitive) {
  EXPECT_EQ(Derive("Secret", 16), Derive("Secret", 16));
  EXPECT_NE(Derive("Secret", 16), Derive("secret", 16));
  // An empty passphrase and a single zero byte must differ, so a zero byte is not skipped.
  EXPECT_NE(Derive("", 16), Derive(std::string(1, '\0'), 16));
}

TEST(PassphraseKey, ScheduleClampsRounds) {
  const std::array<std::uint8_t, 16> key{};
  // Requested rounds are clamped to 4..16, so 0 becomes 4 and 40 becomes 16; the schedule also
  // sets direction 1.
  for (const auto& [requested, used] : {std::pair{0, 4}, {4, 4}, {8, 8}, {16, 16}, {40, 16}}) {
    MbcContext context;
    MbcKeySchedule(context, key, requested);
    EXPECT_EQ(context.rounds, used);
    EXPECT_EQ(context.direction, 1);
  }
}

}  // namespace
}  // namespace qlx::container
