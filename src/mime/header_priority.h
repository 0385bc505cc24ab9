#pragma once

// The priority a message declares in its Priority, X-Priority or X-MSMAIL-Priority header.

#include <cstdint>
#include <string_view>

namespace qlx::mime {

enum class MessagePriority : std::uint8_t { Unknown = 0, Low = 1, Normal = 2, High = 3 };

/// The priority of one whole header line ("X-Priority: 1 (Highest)"): the first word of
/// its value, a number 1-5 or a word such as "urgent" or "low".
MessagePriority PriorityFromText(std::string_view line);

}  // namespace qlx::mime
