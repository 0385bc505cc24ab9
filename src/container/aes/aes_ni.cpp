// AES-NI: one block per xmm register, eight blocks in flight to cover the instruction latency.
#include "container/aes/aes_kernels.h"

#ifdef QLX_AES_X86
#include <immintrin.h>

#include "container/secure_memory.h"

// Functions with this attribute may use AES and SSE4.1 instructions whatever the build's base
// target is. They must only run on a CPU that has them, which AesImplementationAvailable checks.
#define QLX_TARGET_AESNI __attribute__((target("aes,sse4.1")))

namespace qlx::container::detail {
namespace {

// Ciphers Lanes consecutive 16-byte blocks side by side. Every lane takes the same round before
// the next round starts, so the independent aesenc or aesdec instructions can overlap.
template <bool Encrypt, int Lanes>
QLX_TARGET_AESNI inline void Lanes128(const __m128i* keys, int rounds, const std::uint8_t* input,
                                      std::uint8_t* output) {
  __m128i b[Lanes];
  for (int i = 0; i < Lanes; ++i) {
    b[i] = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(input) + i), keys[0]);
  }
  // Keys 1 to rounds-1 drive the full rounds. The final round uses the "last" instruction, which
  // skips the column mixing.
  for (int round = 1; round < rounds; ++round) {
    for (int i = 0; i < Lanes; ++i) {
      b[i] = Encrypt ? _mm_aesenc_si128(b[i], keys[round]) : _mm_aesdec_si128(b[i], keys[round]);
    }
  }
  for (int i = 0; i < Lanes; ++i) {
    b[i] = Encrypt ? _mm_aesenclast_si128(b[i], keys[rounds])
                   : _mm_aesdeclast_si128(b[i], keys[rounds]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(output) + i, b[i]);
  }
}

template <bool Encrypt>
QLX_TARGET_AESNI void Run(const __m128i* keys, int rounds, const std::uint8_t* input,
                          std::uint8_t* output, std::size_t blockCount) {
  // Groups of eight blocks (128 bytes) run first, then single blocks. For example, 19 blocks run
  // as two groups of eight and three singles.
  for (; blockCount >= 8; blockCount -= 8, input += 128, output += 128) {
    Lanes128<Encrypt, 8>(keys, rounds, input, output);
  }
  for (; blockCount > 0; --blockCount, input += 16, output += 16) {
    Lanes128<Encrypt, 1>(keys, rounds, input, output);
  }
}

}  // namespace

QLX_TARGET_AESNI void AesNiCipherBlocks(const std::uint8_t* scheduleKeys, int rounds, bool encrypt,
                                        const std::uint8_t* input, std::uint8_t* output,
                                        std::size_t blockCount) {
  // Fifteen slots hold the rounds+1 keys of a 14-round, 256-bit key. Only rounds+1 of them are
  // loaded.
  __m128i keys[15];
  for (int i = 0; i <= rounds; ++i) {
    keys[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(scheduleKeys) + i);
  }
  if (encrypt) {
    Run<true>(keys, rounds, input, output, blockCount);
  } else {
    Run<false>(keys, rounds, input, output, blockCount);
  }
  // The expanded keys held in this stack copy are erased before return.
  SecureWipe(keys, sizeof(keys));
}

}  // namespace qlx::container::detail
#endif
