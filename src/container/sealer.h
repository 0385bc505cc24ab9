#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "container/stream.h"

namespace qlx::container {

// One recipient to seal for: its address and its passphrase bytes.
struct SealRecipient {
  std::string Address;
  std::string Passphrase;
};

// Writes a sealed file: the header with one key block per recipient, all wrapping one fresh
// random message key, then the message encrypted under that key. For tests and tools; the
// reader itself never seals.
void SealStream(const std::vector<SealRecipient>& recipients, TStream& message, TStream& output);
// The same under a message key the caller chooses (32 bytes), so that other tools can
// decrypt the body for comparison.
void SealStream(const std::vector<SealRecipient>& recipients, TStream& message, TStream& output,
                std::span<const std::uint8_t> messageKey);
void SealMessage(const std::vector<SealRecipient>& recipients, std::string_view message,
                 const std::string& outputPath);
void SealFile(const std::vector<SealRecipient>& recipients, const std::string& inputPath,
              const std::string& outputPath, std::span<const std::uint8_t> messageKey = {});

}  // namespace qlx::container
