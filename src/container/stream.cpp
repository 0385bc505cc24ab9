#include "container/stream.h"

#include <algorithm>
#include <cstring>

namespace qlx::container {

TMemoryStream::TMemoryStream(std::span<const std::uint8_t> data)
    : m_data(data.begin(), data.end()) {}

std::size_t TMemoryStream::Read(std::span<std::uint8_t> buffer) {
  const std::size_t count = std::min(buffer.size(), m_data.size() - m_position);
  std::copy_n(m_data.begin() + static_cast<std::ptrdiff_t>(m_position), count, buffer.begin());
  m_position += count;
  return count;
}

void TMemoryStream::Write(std::span<const std::uint8_t> data) {
  const std::size_t end = m_position + data.size();
  if (end > m_data.size()) {
    m_data.resize(end);
  }
  std::copy(data.begin(), data.end(), m_data.begin() + static_cast<std::ptrdiff_t>(m_position));
  m_position = end;
}

}  // namespace qlx::container
