/*
 * Builds AES key schedules and hands block ciphering to one of four kernels. InitRijndaelContext
 * expands the key into roundKeys and stores the kernel schedule in scheduleKeys: a copy for
 * encryption, or the inverse-cipher form for decryption. It also records the rounds, the
 * direction, and an implementation checked against the cached CPU features, falling back to
 * Portable when that implementation is unavailable. CipherBlocks passes scheduleKeys to the kernel
 * that KernelFor picks.
 */
#include "container/aes/rijndael.h"

#include <algorithm>

#include "container/aes/aes_kernels.h"
#include "container/aes/cpu_features.h"
#include "container/secure_memory.h"

namespace qlx::container {
namespace {

std::uint32_t LoadBigEndian(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

void StoreBigEndian(std::uint8_t* bytes, std::uint32_t word) {
  bytes[0] = static_cast<std::uint8_t>(word >> 24);
  bytes[1] = static_cast<std::uint8_t>(word >> 16);
  bytes[2] = static_cast<std::uint8_t>(word >> 8);
  bytes[3] = static_cast<std::uint8_t>(word);
}

std::uint32_t SubWord(std::uint32_t word) {
  return std::uint32_t{detail::SubByte(static_cast<std::uint8_t>(word >> 24))} << 24 |
         std::uint32_t{detail::SubByte(static_cast<std::uint8_t>(word >> 16))} << 16 |
         std::uint32_t{detail::SubByte(static_cast<std::uint8_t>(word >> 8))} << 8 |
         detail::SubByte(static_cast<std::uint8_t>(word));
}

detail::AesKernel KernelFor(AesImplementation implementation) {
  switch (implementation) {
#ifdef QLX_AES_X86
    case AesImplementation::AesNi:
      return detail::AesNiCipherBlocks;
    case AesImplementation::Vaes256:
      return detail::Vaes256CipherBlocks;
    case AesImplementation::Vaes512:
      return detail::Vaes512CipherBlocks;
#endif
    // Values whose kernel is not compiled in fall back to the portable kernel.
    default:
      return detail::PortableCipherBlocks;
  }
}

}  // namespace

// Both schedules are erased when a context is destroyed.
RijndaelContext::~RijndaelContext() {
  SecureWipe(roundKeys.data(), roundKeys.size());
  SecureWipe(scheduleKeys.data(), scheduleKeys.size());
}

bool AesImplementationAvailable(AesImplementation implementation) {
  [[maybe_unused]] const detail::CpuFeatures& cpu = detail::DetectCpuFeatures();
  switch (implementation) {
    case AesImplementation::Portable:
      // Portable is always available. The x86 cases exist only when QLX_AES_X86 is defined, so on
      // other builds they fall to default and report false.
      return true;
#ifdef QLX_AES_X86
    case AesImplementation::AesNi:
      return cpu.aes;
    case AesImplementation::Vaes256:
      return cpu.aes && cpu.avx2 && cpu.vaes;
    case AesImplementation::Vaes512:
      return cpu.avx512f && cpu.vaes;
#endif
    default:
      return false;
  }
}

std::vector<AesImplementation> AvailableAesImplementations() {
  std::vector<AesImplementation> available;
  // The list keeps this fixed order, and it is never empty because Portable is always included.
  for (const auto implementation : {AesImplementation::Portable, AesImplementation::AesNi,
                                    AesImplementation::Vaes256, AesImplementation::Vaes512}) {
    if (AesImplementationAvailable(implementation)) {
      available.push_back(implementation);
    }
  }
  return available;
}

AesImplementation BestAesImplementation() {
  // The last available entry in that order is chosen once and kept for the life of the process.
  static const AesImplementation best = AvailableAesImplementations().back();
  return best;
}

const char* AesImplementationName(AesImplementation implementation) {
  switch (implementation) {
    case AesImplementation::Portable:
      return "portable";
    case AesImplementation::AesNi:
      return "aesni";
    case AesImplementation::Vaes256:
      return "vaes256";
    case AesImplementation::Vaes512:
      return "vaes512";
  }
  // Reached only for a value outside the four named implementations.
  return "unknown";
}

void InitRijndaelContext(const std::uint8_t* key, int keyLength, TCipherDirection direction,
                         RijndaelContext& context) {
  InitRijndaelContext(key, keyLength, direction, context, BestAesImplementation());
}

void InitRijndaelContext(const std::uint8_t* key, int keyLength, TCipherDirection direction,
                         RijndaelContext& context, AesImplementation implementation) {
  // keyLength is in bytes and is clamped to 4 to 8 words. For example, 16 bytes give 4 words, 10
  // rounds and 44 schedule words, and 32 bytes give 8 words, 14 rounds and 60 words.
  const int keyWords = std::clamp(keyLength / 4, 4, 8);
  const int rounds = keyWords + 6;
  const int totalWords = 4 * (rounds + 1);
  context.direction = direction;
  context.rounds = rounds;
  context.implementation =
      AesImplementationAvailable(implementation) ? implementation : AesImplementation::Portable;

  // Sixty words is the largest schedule, 4 x (14 + 1).
  std::array<std::uint32_t, 60> w;
  for (int i = 0; i < keyWords; ++i) {
    w[static_cast<std::size_t>(i)] = LoadBigEndian(key + 4 * i);
  }
  std::uint8_t roundConstant = 1;
  for (int i = keyWords; i < totalWords; ++i) {
    std::uint32_t temp = w[static_cast<std::size_t>(i - 1)];
    // On every keyWords-th word, the word is rotated left one byte, substituted, and XORed with
    // the round constant. The constant doubles in GF(2^8) after each use: 1, 2, 4, ..., 0x80, then
    // 0x1B.
    if (i % keyWords == 0) {
      temp = SubWord((temp << 8) | (temp >> 24)) ^ (std::uint32_t{roundConstant} << 24);
      roundConstant =
          static_cast<std::uint8_t>((roundConstant << 1) ^ ((roundConstant >> 7) * 0x1B));
    } else if (keyWords > 6 && i % keyWords == 4) {
      temp = SubWord(temp);
    }
    // Each new word is the word keyWords places back XORed with temp.
    w[static_cast<std::size_t>(i)] = w[static_cast<std::size_t>(i - keyWords)] ^ temp;
  }
  for (int i = 0; i < totalWords; ++i) {
    StoreBigEndian(context.roundKeys.data() + 4 * i, w[static_cast<std::size_t>(i)]);
  }

  if (direction == TCipherDirection::Encrypt) {
    // Encryption kernels use the forward round keys unchanged.
    context.scheduleKeys = context.roundKeys;
  } else {
    // Decryption uses the round keys in reverse order, with InvMixColumns applied to all but the
    // first and last. Both the aesdec instructions and the portable decrypt tables expect this
    // form.
    for (int round = 0; round <= rounds; ++round) {
      for (int c = 0; c < 4; ++c) {
        std::uint32_t word = w[static_cast<std::size_t>(4 * (rounds - round) + c)];
        if (round != 0 && round != rounds) {
          word = detail::InvMixColumn(word);
        }
        StoreBigEndian(context.scheduleKeys.data() + 16 * round + 4 * c, word);
      }
    }
  }
  // Erases the stack copy of the expanded key.
  SecureWipe(w.data(), sizeof(w));
}

void CipherBlock(const RijndaelContext& context, std::span<std::uint8_t, kAesBlockSize> block) {
  // Ciphers one block in place, with input and output pointing at the same buffer.
  CipherBlocks(context, block.data(), block.data(), 1);
}

void CipherBlocks(const RijndaelContext& context, const std::uint8_t* input, std::uint8_t* output,
                  std::size_t blockCount) {
  // A count of zero returns at once, without picking a kernel.
  if (blockCount == 0) {
    return;
  }
  KernelFor(context.implementation)(context.scheduleKeys.data(), context.rounds,
                                    context.direction == TCipherDirection::Encrypt, input, output,
                                    blockCount);
}

}  // namespace qlx::container
