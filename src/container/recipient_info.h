#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qlx::container {

inline constexpr std::size_t kKeyBlockSize = 48;

// One recipient of a sealed file: its address (8-bit text) and its wrapped message key.
struct TRecipientInfo {
  std::string Address;
  std::array<std::uint8_t, kKeyBlockSize> KeyBlock{};
};

using TRecipientInfos = std::vector<TRecipientInfo>;

}  // namespace qlx::container
