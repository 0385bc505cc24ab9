// VAES over zmm registers: four blocks per instruction, eight registers in flight.
#include "container/aes/aes_kernels.h"

#ifdef QLX_AES_X86
#include <immintrin.h>

#include "container/secure_memory.h"

// Functions with this attribute may use AVX-512F and VAES instructions. They must only run on a
// CPU that has both, as AesImplementationAvailable checks.
#define QLX_TARGET_VAES512 __attribute__((target("avx512f,vaes")))

namespace qlx::container::detail {
namespace {

template <bool Encrypt>
QLX_TARGET_VAES512 inline __m512i Round(__m512i block, __m512i key) {
  return Encrypt ? _mm512_aesenc_epi128(block, key) : _mm512_aesdec_epi128(block, key);
}

template <bool Encrypt>
QLX_TARGET_VAES512 inline __m512i LastRound(__m512i block, __m512i key) {
  return Encrypt ? _mm512_aesenclast_epi128(block, key) : _mm512_aesdeclast_epi128(block, key);
}

// Each zmm register holds four consecutive blocks (64 bytes), all using the same broadcast round
// key.
template <bool Encrypt, int Lanes>
QLX_TARGET_VAES512 inline void Lanes512(const __m512i* keys, int rounds, const std::uint8_t* input,
                                        std::uint8_t* output) {
  __m512i b[Lanes];
  for (int i = 0; i < Lanes; ++i) {
    b[i] = _mm512_xor_si512(_mm512_loadu_si512(input + 64 * i), keys[0]);
  }
  for (int round = 1; round < rounds; ++round) {
    for (int i = 0; i < Lanes; ++i) {
      b[i] = Round<Encrypt>(b[i], keys[round]);
    }
  }
  for (int i = 0; i < Lanes; ++i) {
    _mm512_storeu_si512(output + 64 * i, LastRound<Encrypt>(b[i], keys[rounds]));
  }
}

template <bool Encrypt>
QLX_TARGET_VAES512 void Run(const __m512i* keys, int rounds, const std::uint8_t* input,
                            std::uint8_t* output, std::size_t blockCount) {
  // Thirty-two blocks (eight registers) run at a time, then four at a time. The 0 to 3 blocks left
  // go to the masked path.
  for (; blockCount >= 32; blockCount -= 32, input += 512, output += 512) {
    Lanes512<Encrypt, 8>(keys, rounds, input, output);
  }
  for (; blockCount >= 4; blockCount -= 4, input += 64, output += 64) {
    Lanes512<Encrypt, 1>(keys, rounds, input, output);
  }
  if (blockCount > 0) {
    // One to three blocks: two 64-bit lanes per block.
    const __mmask8 mask = static_cast<__mmask8>((1u << (2 * blockCount)) - 1);
    __m512i b = _mm512_xor_si512(_mm512_maskz_loadu_epi64(mask, input), keys[0]);
    for (int round = 1; round < rounds; ++round) {
      b = Round<Encrypt>(b, keys[round]);
    }
    _mm512_mask_storeu_epi64(output, mask, LastRound<Encrypt>(b, keys[rounds]));
  }
}

}  // namespace

QLX_TARGET_VAES512 void Vaes512CipherBlocks(const std::uint8_t* scheduleKeys, int rounds,
                                            bool encrypt, const std::uint8_t* input,
                                            std::uint8_t* output, std::size_t blockCount) {
  __m512i keys[15];
  for (int i = 0; i <= rounds; ++i) {
    // The zero-masked form: GCC warns about the undefined source of the plain one.
    keys[i] = _mm512_maskz_broadcast_i32x4(
        0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(scheduleKeys) + i));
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
