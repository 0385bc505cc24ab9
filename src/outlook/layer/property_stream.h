#pragma once

// Filling a property's stream: blocks of 1024 bytes, then a commit. Failures raise the
// general MAPI error with the class name of the object whose property it is.

#include <cstddef>
#include <istream>
#include <string_view>

#include "outlook/mapi/objects.h"

namespace qlx::outlook {

inline constexpr std::size_t kStreamBlockSize = 1024;

/// Writes `bytes` in blocks of kStreamBlockSize (the last one shorter).
void WriteStreamBlocks(mapi::IStream& stream, std::string_view bytes, std::string_view className);

/// Copies `content` from its start in blocks of kStreamBlockSize until a block comes back
/// shorter. A stream that cannot seek is copied from where it stands.
void CopyToStream(mapi::IStream& stream, std::istream& content, std::string_view className);

/// IStream::Commit with `flags`.
void CommitStream(mapi::IStream& stream, mapi::ULONG flags, std::string_view className);

}  // namespace qlx::outlook
