#pragma once

#include <cstddef>
#include <cstdint>

// The per-CPU round loops behind CipherBlocks. Each takes the context's schedule keys.
namespace qlx::container::detail {

using AesKernel = void (*)(const std::uint8_t* scheduleKeys, int rounds, bool encrypt,
                           const std::uint8_t* input, std::uint8_t* output, std::size_t blockCount);

void PortableCipherBlocks(const std::uint8_t* scheduleKeys, int rounds, bool encrypt,
                          const std::uint8_t* input, std::uint8_t* output, std::size_t blockCount);

#if defined(__x86_64__)
#define QLX_AES_X86 1
void AesNiCipherBlocks(const std::uint8_t* scheduleKeys, int rounds, bool encrypt,
                       const std::uint8_t* input, std::uint8_t* output, std::size_t blockCount);
void Vaes256CipherBlocks(const std::uint8_t* scheduleKeys, int rounds, bool encrypt,
                         const std::uint8_t* input, std::uint8_t* output, std::size_t blockCount);
void Vaes512CipherBlocks(const std::uint8_t* scheduleKeys, int rounds, bool encrypt,
                         const std::uint8_t* input, std::uint8_t* output, std::size_t blockCount);
#endif

// The S-box and InvMixColumns of one column, shared with the key expansion.
std::uint8_t SubByte(std::uint8_t byte);
std::uint32_t InvMixColumn(std::uint32_t column);

}  // namespace qlx::container::detail
