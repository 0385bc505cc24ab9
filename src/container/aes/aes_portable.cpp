// Table-driven AES for any CPU: each round is four lookups per column into tables that
// combine the S-box with the column mixing.
#include <array>

#include "container/aes/aes_kernels.h"
#include "container/secure_memory.h"

namespace qlx::container::detail {
namespace {

// Multiplies in GF(2^8) by shift and add. Each set bit of b adds the current a, and a is doubled
// each step, reduced by 0x1B when its top bit falls out. For example, Mul(0x57, 0x13) gives 0xFE.
constexpr std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
  std::uint8_t product = 0;
  while (b != 0) {
    if (b & 1) {
      product ^= a;
    }
    a = static_cast<std::uint8_t>((a << 1) ^ ((a >> 7) * 0x1B));
    b >>= 1;
  }
  return product;
}

// Inverses through powers of the generator 3, which keeps compile-time evaluation short.
constexpr std::array<std::uint8_t, 256> MakeSBox() {
  // power[i] becomes 3^i and log[3^i] becomes i for i from 0 to 254. Because 3 generates every
  // non-zero element, log ends up filled for all 255 of them.
  std::array<std::uint8_t, 256> power{};
  std::array<std::uint8_t, 256> log{};
  std::uint8_t x = 1;
  for (int i = 0; i < 255; ++i) {
    power[static_cast<std::size_t>(i)] = x;
    log[x] = static_cast<std::uint8_t>(i);
    x = Mul(x, 3);
  }
  std::array<std::uint8_t, 256> box{};
  for (std::size_t v = 0; v < 256; ++v) {
    // The inverse of v is 3^(255 - log v), with the % 255 covering v = 1. Zero has no inverse and
    // maps to 0.
    const std::uint8_t inverse = v == 0 ? 0 : power[(255 - log[v]) % 255];
    std::uint8_t s = inverse;
    // Affine step: the inverse XORed with its left rotations by 1 to 4 bits, then with 0x63. So v
    // = 0 maps to 0x63.
    for (int shift = 1; shift <= 4; ++shift) {
      s ^= static_cast<std::uint8_t>((inverse << shift) | (inverse >> (8 - shift)));
    }
    box[v] = static_cast<std::uint8_t>(s ^ 0x63);
  }
  return box;
}

constexpr std::array<std::uint8_t, 256> kSBoxTable = MakeSBox();

constexpr std::array<std::uint8_t, 256> MakeInvSBox() {
  std::array<std::uint8_t, 256> box{};
  for (int x = 0; x < 256; ++x) {
    // This inverts the box by scattering, which works because the S-box is a permutation of 0 to
    // 255.
    box[kSBoxTable[static_cast<std::size_t>(x)]] = static_cast<std::uint8_t>(x);
  }
  return box;
}

constexpr std::array<std::uint8_t, 256> kInvSBox = MakeInvSBox();

constexpr std::uint32_t Pack(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
  // The first byte goes in the high bits, so a word holds one state column in big-endian order.
  return std::uint32_t{b0} << 24 | std::uint32_t{b1} << 16 | std::uint32_t{b2} << 8 | b3;
}

constexpr std::uint32_t RotateRight(std::uint32_t word, int bits) {
  // bits == 0 is handled separately because a shift by 32 on a 32-bit value is undefined.
  return bits == 0 ? word : (word >> bits) | (word << (32 - bits));
}

using Table = std::array<std::array<std::uint32_t, 256>, 4>;

// Column contributions of a byte in row 0; the other rows are rotations.
constexpr Table MakeTables(bool encrypt) {
  Table tables{};
  for (std::size_t x = 0; x < 256; ++x) {
    const std::uint8_t s = encrypt ? kSBoxTable[x] : kInvSBox[x];
    // Encrypt uses the MixColumns column of S[x] taken from row 0, (2s, s, s, 3s). Decrypt uses
    // the InvMixColumns coefficients (14, 9, 13, 11) applied to InvS[x].
    const std::uint32_t row0 = encrypt ? Pack(Mul(s, 2), s, s, Mul(s, 3))
                                       : Pack(Mul(s, 14), Mul(s, 9), Mul(s, 13), Mul(s, 11));
    for (int row = 0; row < 4; ++row) {
      // Row r's table is row0 rotated right by 8r bits, so a byte coming from row r adds its
      // contribution in the right byte positions.
      tables[static_cast<std::size_t>(row)][x] = RotateRight(row0, 8 * row);
    }
  }
  return tables;
}

// Each table set is 4 x 256 words (4 KiB), computed at compile time.
constexpr Table kEncryptTables = MakeTables(true);
constexpr Table kDecryptTables = MakeTables(false);

std::uint32_t LoadBigEndian(const std::uint8_t* bytes) {
  return Pack(bytes[0], bytes[1], bytes[2], bytes[3]);
}

void StoreBigEndian(std::uint8_t* bytes, std::uint32_t word) {
  bytes[0] = static_cast<std::uint8_t>(word >> 24);
  bytes[1] = static_cast<std::uint8_t>(word >> 16);
  bytes[2] = static_cast<std::uint8_t>(word >> 8);
  bytes[3] = static_cast<std::uint8_t>(word);
}

// Row r of each output column comes from input column (c + r * step) mod 4: step 1 undoes
// nothing (ShiftRows), step 3 shifts the other way (InvShiftRows).
template <int Step>
void Rounds(const Table& t, const std::array<std::uint8_t, 256>& last, const std::uint32_t* rk,
            int rounds, const std::uint8_t* in, std::uint8_t* out) {
  std::array<std::uint32_t, 4> s;
  for (int c = 0; c < 4; ++c) {
    // Initial AddRoundKey: each column is XORed with the first four schedule words.
    s[c] = LoadBigEndian(in + 4 * c) ^ rk[c];
  }
  for (int round = 1; round < rounds; ++round) {
    // rk advances four words, one round key, per round.
    rk += 4;
    std::array<std::uint32_t, 4> n;
    for (int c = 0; c < 4; ++c) {
      // Each new column combines four lookups: row 0 of column c, row 1 of column c+Step, and so
      // on. This does SubBytes, ShiftRows and MixColumns in one pass, and the last XOR adds the
      // round key.
      n[c] = t[0][s[c] >> 24] ^ t[1][(s[(c + Step) % 4] >> 16) & 0xFF] ^
             t[2][(s[(c + 2 * Step) % 4] >> 8) & 0xFF] ^ t[3][s[(c + 3 * Step) % 4] & 0xFF] ^ rk[c];
    }
    s = n;
  }
  // The final round has no column mixing, so it uses the plain byte table passed as last before
  // adding the final round key.
  rk += 4;
  for (int c = 0; c < 4; ++c) {
    const std::uint32_t word =
        Pack(last[s[c] >> 24], last[(s[(c + Step) % 4] >> 16) & 0xFF],
             last[(s[(c + 2 * Step) % 4] >> 8) & 0xFF], last[s[(c + 3 * Step) % 4] & 0xFF]);
    StoreBigEndian(out + 4 * c, word ^ rk[c]);
  }
}

}  // namespace

std::uint8_t SubByte(std::uint8_t byte) {
  // The key expansion reaches the forward S-box through this function.
  return kSBoxTable[byte];
}

std::uint32_t InvMixColumn(std::uint32_t column) {
  // The decrypt tables hold InvMixColumns of InvSBox[x]; undo the S-box with the forward one.
  return kDecryptTables[0][kSBoxTable[column >> 24]] ^
         kDecryptTables[1][kSBoxTable[(column >> 16) & 0xFF]] ^
         kDecryptTables[2][kSBoxTable[(column >> 8) & 0xFF]] ^
         kDecryptTables[3][kSBoxTable[column & 0xFF]];
}

void PortableCipherBlocks(const std::uint8_t* scheduleKeys, int rounds, bool encrypt,
                          const std::uint8_t* input, std::uint8_t* output, std::size_t blockCount) {
  // Room for 15 round keys. Only 4 * (rounds + 1) words are read, for example 44 for a 10-round,
  // 128-bit key.
  std::array<std::uint32_t, 4 * (14 + 1)> rk;
  const int words = 4 * (rounds + 1);
  for (int i = 0; i < words; ++i) {
    rk[static_cast<std::size_t>(i)] = LoadBigEndian(scheduleKeys + 4 * i);
  }
  for (std::size_t block = 0; block < blockCount; ++block) {
    const std::uint8_t* in = input + 16 * block;
    std::uint8_t* out = output + 16 * block;
    if (encrypt) {
      // Encrypt reads columns with step 1 and uses the forward tables.
      Rounds<1>(kEncryptTables, kSBoxTable, rk.data(), rounds, in, out);
    } else {
      // Decrypt reads columns with step 3 and uses the inverse tables. This expects scheduleKeys
      // in the inverse-cipher form that InitRijndaelContext builds for decryption.
      Rounds<3>(kDecryptTables, kInvSBox, rk.data(), rounds, in, out);
    }
  }
  // Erases the round keys held in this stack copy.
  SecureWipe(rk.data(), sizeof(rk));
}

}  // namespace qlx::container::detail
