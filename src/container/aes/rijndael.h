#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qlx::container {

enum class TCipherDirection : std::uint8_t { Decrypt = 0, Encrypt = 1 };

// The code that runs the rounds; every one gives the same results.
enum class AesImplementation : std::uint8_t {
  Portable,  // table-driven, any CPU
  AesNi,     // AES-NI, one block per register
  Vaes256,   // VAES over 256-bit registers (AVX2)
  Vaes512,   // VAES over 512-bit registers (AVX-512)
};

// The fastest implementation this CPU runs.
AesImplementation BestAesImplementation();
bool AesImplementationAvailable(AesImplementation implementation);
std::vector<AesImplementation> AvailableAesImplementations();
const char* AesImplementationName(AesImplementation implementation);

inline constexpr std::size_t kAesBlockSize = 16;
inline constexpr int kAesMaxRounds = 14;

// The expanded key for one direction.
struct RijndaelContext {
  TCipherDirection direction = TCipherDirection::Encrypt;
  std::int32_t rounds = 0;  // 10, 12 or 14
  // The FIPS-197 expansion, 16 bytes per round key in key-byte order.
  alignas(64) std::array<std::uint8_t, 240> roundKeys{};
  // What the rounds consume: the expansion itself when encrypting; for decrypting the
  // equivalent inverse cipher's keys (reversed, InvMixColumns applied to the inner ones).
  alignas(64) std::array<std::uint8_t, 240> scheduleKeys{};
  AesImplementation implementation = AesImplementation::Portable;

  RijndaelContext() = default;
  RijndaelContext(const RijndaelContext&) = delete;
  RijndaelContext& operator=(const RijndaelContext&) = delete;
  ~RijndaelContext();
};

// Key expansion for keyLength bytes of key (kept within 16..32 bytes, in words of 4).
void InitRijndaelContext(const std::uint8_t* key, int keyLength, TCipherDirection direction,
                         RijndaelContext& context);
void InitRijndaelContext(const std::uint8_t* key, int keyLength, TCipherDirection direction,
                         RijndaelContext& context, AesImplementation implementation);

// Encrypts or decrypts one block in place, by the context's direction.
void CipherBlock(const RijndaelContext& context, std::span<std::uint8_t, kAesBlockSize> block);
// The same over blockCount consecutive blocks; input and output may be the same buffer.
void CipherBlocks(const RijndaelContext& context, const std::uint8_t* input, std::uint8_t* output,
                  std::size_t blockCount);

}  // namespace qlx::container
