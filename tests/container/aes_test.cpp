/*
 * Checks the AES block cipher implementations. Each one AvailableAesImplementations reports runs
 * as a parameterized suite against the known-answer vectors in aes_fips197.vec in both directions.
 * It is also run against the portable implementation on random data, for every key size, both
 * directions and many block counts, in place. Two plain tests check that asking for an
 * implementation the machine lacks leaves the context portable, and that key lengths outside the
 * table are clamped to a supported schedule.
 */
#include <gtest/gtest.h>

#include <random>

#include "container/aes/rijndael.h"
#include "test_support.h"

namespace qlx::container {
namespace {

using testing::DataPath;
using testing::FromHex;
using testing::ReadVecFile;
using testing::ToHex;

class AesImplementationTest : public ::testing::TestWithParam<AesImplementation> {};

TEST_P(AesImplementationTest, KnownAnswersBothWays) {
  const auto records = ReadVecFile(DataPath("aes_fips197.vec"));
  // A vector file that lost records fails here rather than testing fewer keys.
  ASSERT_EQ(records.size(), 4u);
  for (const auto& record : records) {
    SCOPED_TRACE(record.at("Section") + " key " + record.at("Key"));
    const auto key = FromHex(record.at("Key"));
    const auto in = FromHex(record.at("In"));
    RijndaelContext encrypt;
    InitRijndaelContext(key.data(), static_cast<int>(key.size()), TCipherDirection::Encrypt,
                        encrypt, GetParam());
    ASSERT_EQ(encrypt.implementation, GetParam());
    // Key bytes / 4 + 6: 16 bytes give 10 rounds, 24 give 12 and 32 give 14.
    EXPECT_EQ(encrypt.rounds, static_cast<int>(key.size()) / 4 + 6);
    std::array<std::uint8_t, 16> block;
    std::copy(in.begin(), in.end(), block.begin());
    // CipherBlock works on the block in place.
    CipherBlock(encrypt, block);
    EXPECT_EQ(ToHex(block.data(), block.size()), record.at("Out"));

    RijndaelContext decrypt;
    InitRijndaelContext(key.data(), static_cast<int>(key.size()), TCipherDirection::Decrypt,
                        decrypt, GetParam());
    CipherBlock(decrypt, block);
    // The decrypt context run over the ciphertext must give the input back.
    EXPECT_EQ(ToHex(block.data(), block.size()), record.at("In"));
  }
}

// Every hardware path against the portable one, over block counts that hit each tail of the
// wide loops (1..3 leftovers of four-block registers, partial groups of 8 registers).
TEST_P(AesImplementationTest, AgreesWithPortableOnRandomData) {
  // Fixed seed, so a failing size repeats.
  std::mt19937 random(1234);
  std::vector<std::uint8_t> input(16 * 200);
  for (auto& byte : input) {
    byte = static_cast<std::uint8_t>(random());
  }
  for (const int keyLength : {16, 24, 32}) {
    std::vector<std::uint8_t> key(static_cast<std::size_t>(keyLength));
    for (auto& byte : key) {
      byte = static_cast<std::uint8_t>(random());
    }
    for (const auto direction : {TCipherDirection::Encrypt, TCipherDirection::Decrypt}) {
      RijndaelContext portable;
      RijndaelContext tested;
      InitRijndaelContext(key.data(), keyLength, direction, portable, AesImplementation::Portable);
      InitRijndaelContext(key.data(), keyLength, direction, tested, GetParam());
      for (const std::size_t blocks :
           {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 35, 63, 64, 65, 67, 127, 200}) {
        SCOPED_TRACE(::testing::Message() << "key " << keyLength << " blocks " << blocks);
        std::vector<std::uint8_t> expected(blocks * 16);
        // Starts as a copy of the input so the tested call can cipher it in place, while the
        // portable one writes a separate buffer.
        std::vector<std::uint8_t> actual(input.begin(), input.begin() + blocks * 16);
        CipherBlocks(portable, input.data(), expected.data(), blocks);
        CipherBlocks(tested, actual.data(), actual.data(), blocks);  // in place
        ASSERT_EQ(actual, expected);
      }
    }
  }
}

// Instances are named after the implementation, and only the ones available here run.
INSTANTIATE_TEST_SUITE_P(Available, AesImplementationTest,
                         ::testing::ValuesIn(AvailableAesImplementations()),
                         [](const auto& info) { return AesImplementationName(info.param); });

TEST(AesImplementation, UnavailableRequestFallsBackToPortable) {
  for (const auto implementation :
       {AesImplementation::AesNi, AesImplementation::Vaes256, AesImplementation::Vaes512}) {
    // Only implementations the machine lacks are requested here; available ones are covered by the
    // suite above.
    if (AesImplementationAvailable(implementation)) {
      continue;
    }
    const std::array<std::uint8_t, 16> key{};
    RijndaelContext context;
    InitRijndaelContext(key.data(), 16, TCipherDirection::Encrypt, context, implementation);
    EXPECT_EQ(context.implementation, AesImplementation::Portable);
  }
  // Whatever is best must also report itself available.
  EXPECT_TRUE(AesImplementationAvailable(BestAesImplementation()));
}

// Key lengths outside the table are kept within 4..8 words.
TEST(AesKeyLength, ClampedToFourToEightWords) {
  std::array<std::uint8_t, 32> key{};
  // Distinct bytes, so schedules from different key lengths differ.
  for (std::size_t i = 0; i < key.size(); ++i) {
    key[i] = static_cast<std::uint8_t>(i);
  }
  // Rounds are key words + 6: lengths under 16 bytes use 4 words (10 rounds), 20 bytes stays 5
  // words (11), and 40 is cut to 8 words (14).
  const struct {
    int length;
    int rounds;
    int sameAs;
  } cases[] = {{0, 10, 16}, {15, 10, 16}, {20, 11, 20}, {40, 14, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    RijndaelContext odd;
    RijndaelContext reference;
    // No implementation argument, so the default one is used.
    InitRijndaelContext(key.data(), c.length, TCipherDirection::Encrypt, odd);
    InitRijndaelContext(key.data(), c.sameAs, TCipherDirection::Encrypt, reference);
    EXPECT_EQ(odd.rounds, c.rounds);
    // The whole schedule matches the one built from the clamped length.
    EXPECT_EQ(odd.roundKeys, reference.roundKeys);
  }
}

}  // namespace
}  // namespace qlx::container
