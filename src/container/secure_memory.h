#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qlx::container {

// Overwrites memory in a way the optimiser may not drop.
void SecureWipe(void* data, std::size_t size) noexcept;

// Wipes every buffer before giving it back, including the ones a vector outgrows.
template <typename T>
struct WipingAllocator {
  using value_type = T;

  WipingAllocator() noexcept = default;
  template <typename U>
  WipingAllocator(const WipingAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) { return std::allocator<T>().allocate(count); }
  void deallocate(T* data, std::size_t count) noexcept {
    SecureWipe(data, count * sizeof(T));
    std::allocator<T>().deallocate(data, count);
  }

  template <typename U>
  bool operator==(const WipingAllocator<U>&) const noexcept {
    return true;
  }
};

// Bytes that hold key material or plaintext of a key.
using SecretBytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;

}  // namespace qlx::container
