// VAES over ymm registers (CPUs with VAES but without AVX-512): two blocks per instruction.
#include "container/aes/aes_kernels.h"

#ifdef QLX_AES_X86
#include <immintrin.h>

#include "container/secure_memory.h"

// Functions with this attribute may use AVX2, VAES and AES instructions. They must only run on a
// CPU that has all three, as AesImplementationAvailable checks.
#define QLX_TARGET_VAES256 __attribute__((target("avx2,vaes,aes")))

namespace qlx::container::detail {
namespace {

// Each ymm register holds two consecutive blocks. Both halves get the same round key, because each
// key is broadcast into both 128-bit lanes.
template <bool Encrypt, int Lanes>
QLX_TARGET_VAES256 inline void Lanes256(const __m256i* keys, int rounds, const std::uint8_t* input,
                                        std::uint8_t* output) {
  __m256i b[Lanes];
  for (int i = 0; i < Lanes; ++i) {
    b[i] =
        _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(input) + i), keys[0]);
  }
  for (int round = 1; round < rounds; ++round) {
    for (int i = 0; i < Lanes; ++i) {
      b[i] = Encrypt ? _mm256_aesenc_epi128(b[i], keys[round])
                     : _mm256_aesdec_epi128(b[i], keys[round]);
    }
  }
  for (int i = 0; i < Lanes; ++i) {
    b[i] = Encrypt ? _mm256_aesenclast_epi128(b[i], keys[rounds])
                   : _mm256_aesdeclast_epi128(b[i], keys[rounds]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(output) + i, b[i]);
  }
}

template <bool Encrypt>
QLX_TARGET_VAES256 void Run(const __m256i* keys, int rounds, const std::uint8_t* input,
                            std::uint8_t* output, std::size_t blockCount) {
  // Sixteen blocks (eight registers) run at a time, then pairs, then at most one leftover block.
  // For example, 35 blocks run as two groups of 16, one pair and one single.
  for (; blockCount >= 16; blockCount -= 16, input += 256, output += 256) {
    Lanes256<Encrypt, 8>(keys, rounds, input, output);
  }
  for (; blockCount >= 2; blockCount -= 2, input += 32, output += 32) {
    Lanes256<Encrypt, 1>(keys, rounds, input, output);
  }
  // A 32-byte load of a lone block would read past its 16 bytes. So the last block is ciphered
  // with 128-bit instructions, using the low half of each broadcast key.
  if (blockCount == 1) {
    __m128i b = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(input)),
                              _mm256_castsi256_si128(keys[0]));
    for (int round = 1; round < rounds; ++round) {
      const __m128i key = _mm256_castsi256_si128(keys[round]);
      b = Encrypt ? _mm_aesenc_si128(b, key) : _mm_aesdec_si128(b, key);
    }
    const __m128i key = _mm256_castsi256_si128(keys[rounds]);
    b = Encrypt ? _mm_aesenclast_si128(b, key) : _mm_aesdeclast_si128(b, key);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(output), b);
  }
}

}  // namespace

QLX_TARGET_VAES256 void Vaes256CipherBlocks(const std::uint8_t* scheduleKeys, int rounds,
                                            bool encrypt, const std::uint8_t* input,
                                            std::uint8_t* output, std::size_t blockCount) {
  __m256i keys[15];
  for (int i = 0; i <= rounds; ++i) {
    // Copies each 16-byte round key into both halves of a ymm register.
    keys[i] = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(scheduleKeys) + i));
  }
  if (encrypt) {
    Run<true>(keys, rounds, input, output, blockCount);
  } else {
    Run<false>(keys, rounds, input, output, blockCount);
  }
  // Erases the broadcast keys before return.
  SecureWipe(keys, sizeof(keys));
}

}  // namespace qlx::container::detail
#endif
