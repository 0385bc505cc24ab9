/*
 * TMemoryStream keeps its bytes in a SecureBuffer whose capacity may exceed m_size. Read and Write
 * share one position, so a caller that writes and then reads must Rewind between the two.
 */
#include "container/stream.h"

#include <algorithm>
#include <cstring>

namespace qlx::container {

TMemoryStream::TMemoryStream(std::span<const std::uint8_t> data)
    : m_buffer(data.size()), m_size(data.size()) {
  if (!data.empty()) {
    std::memcpy(m_buffer.data(), data.data(), data.size());
  }
}

std::size_t TMemoryStream::Read(std::span<std::uint8_t> buffer) {
  // The count is clamped to what remains: size 10, position 8 and a 5-byte buffer give 2.
  const std::size_t count = std::min(buffer.size(), m_size - m_position);
  if (count != 0) {
    std::memcpy(buffer.data(), m_buffer.data() + m_position, count);
  }
  m_position += count;
  return count;
}

void TMemoryStream::Write(std::span<const std::uint8_t> data) {
  if (data.empty()) {
    return;
  }
  // A write in the middle overwrites bytes in place; m_size only ever grows.
  const std::size_t end = m_position + data.size();
  if (end > m_buffer.size()) {
    // Capacity at least doubles: capacity 16 and end 20 give 32. Only m_size bytes are copied, the
    // rest stays zero, and the old buffer is wiped by the move assignment.
    SecureBuffer grown(std::max(end, 2 * m_buffer.size()));
    if (m_size != 0) {
      std::memcpy(grown.data(), m_buffer.data(), m_size);
    }
    m_buffer = std::move(grown);
  }
  std::memcpy(m_buffer.data() + m_position, data.data(), data.size());
  m_position = end;
  m_size = std::max(m_size, end);
}

}  // namespace qlx::container
