#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "container/secure_memory.h"

namespace qlx::container {

// A source or sink of bytes for the stream framing.
class TStream {
 public:
  virtual ~TStream() = default;

  // Reads up to buffer.size() bytes; fewer only at the end of the data.
  virtual std::size_t Read(std::span<std::uint8_t> buffer) = 0;
  virtual void Write(std::span<const std::uint8_t> data) = 0;
  // Total size of the data, whatever the position.
  virtual std::int64_t Size() = 0;
  virtual std::int64_t Position() = 0;
};

// Bytes in memory; they may be key material, so they are wiped on release.
class TMemoryStream final : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::span<const std::uint8_t> data);

  std::size_t Read(std::span<std::uint8_t> buffer) override;
  void Write(std::span<const std::uint8_t> data) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(m_size); }
  std::int64_t Position() override { return static_cast<std::int64_t>(m_position); }

  void Rewind() { m_position = 0; }
  std::span<const std::uint8_t> Data() const { return {m_buffer.data(), m_size}; }

 private:
  SecureBuffer m_buffer;  // capacity
  std::size_t m_size = 0;
  std::size_t m_position = 0;
};

}  // namespace qlx::container
