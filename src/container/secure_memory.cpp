/*
 * SecureWipe overwrites memory through explicit_bzero. SecureBuffer owns a zero-filled array,
 * wipes it on destruction and wipes its old bytes before taking over another buffer's on move
 * assignment. A moved-from buffer has size 0 and so wipes nothing.
 */
#include "container/secure_memory.h"

#include <string.h>

#include <cstring>
#include <utility>

namespace qlx::container {

void SecureWipe(void* data, std::size_t size) noexcept {
  // Null or zero-size ranges are skipped, which keeps empty buffers valid to wipe.
  if (data != nullptr && size != 0) {
    explicit_bzero(data, size);
  }
}

SecureBuffer::SecureBuffer(std::size_t size)
    : m_data(size == 0 ? nullptr : new std::uint8_t[size]), m_size(size) {
  // memset rather than value-initialisation, which unoptimised builds do byte by byte.
  if (size != 0) {
    std::memset(m_data.get(), 0, size);
  }
}

SecureBuffer::SecureBuffer(SecureBuffer&& other) noexcept
    : m_data(std::move(other.m_data)), m_size(std::exchange(other.m_size, 0)) {}

SecureBuffer& SecureBuffer::operator=(SecureBuffer&& other) noexcept {
  if (this != &other) {
    // The bytes being replaced are wiped before the unique_ptr frees them.
    SecureWipe(m_data.get(), m_size);
    m_data = std::move(other.m_data);
    m_size = std::exchange(other.m_size, 0);
  }
  return *this;
}

SecureBuffer::~SecureBuffer() {
  SecureWipe(m_data.get(), m_size);
}

}  // namespace qlx::container
