#pragma once

#include <cstdint>
#include <span>

namespace qlx::container {

// Fills the buffer from the kernel's random source.
void FillRandom(std::span<std::uint8_t> buffer);

}  // namespace qlx::container
