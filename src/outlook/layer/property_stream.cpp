/*
 * Writes bytes into a MAPI IStream in 1024-byte blocks and commits it, turning each failed call
 * into the general MAPI error named after the caller's class. Both writers go through WriteBlock,
 * so a short write fails the same way as an error result.
 */
#include "outlook/layer/property_stream.h"

#include <algorithm>
#include <array>

#include "outlook/layer/errors.h"

namespace qlx::outlook {

namespace {

void WriteBlock(mapi::IStream& stream, const char* data, std::size_t size,
                std::string_view className) {
  mapi::ULONG written = 0;
  const mapi::HRESULT result = stream.Write(data, static_cast<mapi::ULONG>(size), &written);
  if (mapi::Failed(result)) {
    RaiseMapiError(className, "Write", result);
  }
  // A stream that takes less than it was given would lose the rest without a word.
  if (written != size) {
    RaiseMapiError(className, "Write", mapi::MAPI_E_CALL_FAILED);
  }
}

}  // namespace

void WriteStreamBlocks(mapi::IStream& stream, std::string_view bytes, std::string_view className) {
  // For 2500 bytes the blocks are 1024, 1024 and 452; an empty view writes nothing and makes no
  // call.
  for (std::size_t at = 0; at < bytes.size(); at += kStreamBlockSize) {
    WriteBlock(stream, bytes.data() + at, std::min(kStreamBlockSize, bytes.size() - at), className);
  }
}

void CopyToStream(mapi::IStream& stream, std::istream& content, std::string_view className) {
  // Flags are cleared first so that an earlier end-of-file does not make seekg fail; if seeking
  // still fails, they are cleared again and copying starts where the stream stands.
  content.clear();
  if (!content.seekg(0)) {
    content.clear();
  }
  std::array<char, kStreamBlockSize> block;
  for (;;) {
    content.read(block.data(), block.size());
    const auto size = static_cast<std::size_t>(content.gcount());
    if (size > 0) {
      WriteBlock(stream, block.data(), size, className);
    }
    // A short block means read hit the end; with exactly 2048 bytes the third read gets 0 bytes,
    // writes nothing and stops.
    if (size < block.size()) {
      break;
    }
  }
}

void CommitStream(mapi::IStream& stream, mapi::ULONG flags, std::string_view className) {
  const mapi::HRESULT result = stream.Commit(flags);
  if (mapi::Failed(result)) {
    RaiseMapiError(className, "Commit", result);
  }
}

}  // namespace qlx::outlook
