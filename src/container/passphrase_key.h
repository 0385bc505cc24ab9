#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "container/secure_memory.h"

namespace qlx::container {

// State of the PMD digest that turns a passphrase into key bytes.
struct PmdContext {
  std::int32_t digestIndex = 0;  // 0..255
  std::array<std::uint8_t, 256> digest{};
  std::int32_t keyIndex = 0;  // 0..7
  std::array<std::uint8_t, 16> mixingKey{};

  PmdContext() = default;
  PmdContext(const PmdContext&) = delete;
  PmdContext& operator=(const PmdContext&) = delete;
  ~PmdContext();
};

// Key schedule of MBC, the block cipher that finalises the digest.
struct MbcContext {
  std::uint8_t direction = 1;  // 1 = encrypt, the only direction the derivation needs
  std::int32_t rounds = 0;     // 4..16
  std::array<std::uint32_t, 32> subkeys{};

  MbcContext() = default;
  MbcContext(const MbcContext&) = delete;
  MbcContext& operator=(const MbcContext&) = delete;
  ~MbcContext();
};

// The largest digest output; longer requests are cut to it.
inline constexpr std::size_t kPmdDigestSize = 256;

void MixRound(std::uint32_t& aa, std::uint32_t& bb, std::uint32_t& cc, std::uint32_t& dd);

void PmdInit(PmdContext& context);
void PmdUpdate(PmdContext& context, std::span<const std::uint8_t> bytes);
// Pads, finalises and returns min(length, 256) bytes; the context is wiped afterwards.
SecretBytes PmdFinal(PmdContext& context, std::size_t length);

void MbcKeySchedule(MbcContext& context, std::span<const std::uint8_t, 16> key, int rounds);
void MbcEncryptBlock(const MbcContext& context, std::span<std::uint8_t, 16> block);

// min(length, 256) key bytes from the passphrase's bytes.
SecretBytes DerivePassphraseKey(std::string_view passphrase, std::size_t length);

}  // namespace qlx::container
