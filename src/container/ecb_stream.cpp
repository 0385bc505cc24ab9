// The ECB stream framing, run over large chunks so that the block loops see many blocks at
// once and memory stays flat whatever the input size. Long inputs are written from a second
// thread while the next chunk is read and deciphered.
#include <algorithm>

#include "container/chunk_writer.h"
#include "container/cipher.h"
#include "container/errors.h"

namespace qlx::container {
namespace {

constexpr std::size_t kChunkBlocks = 1u << 16;  // 1 MiB per read and write
// Below this many blocks a second thread costs more than it saves.
constexpr std::uint64_t kThreadedFromBlocks = 4 * kChunkBlocks;

[[noreturn]] void ThrowShortInput() {
  throw ECipherException();
}

// A final block as the framing writes it: a count of 0..15 and zeros between data and count.
bool WellFormedFinalBlock(const std::uint8_t* block) {
  const std::size_t count = block[kAesBlockSize - 1];
  return count < kAesBlockSize && std::all_of(block + count, block + kAesBlockSize - 1,
                                              [](std::uint8_t b) { return b == 0; });
}

std::size_t BufferSize(std::uint64_t blocks) {
  return std::max<std::size_t>(1, std::min<std::uint64_t>(blocks, kChunkBlocks)) * kAesBlockSize;
}

void EncryptStream(TStream& input, TStream& output, const RijndaelContext& context,
                   std::int64_t total) {
  const std::uint64_t blocks = static_cast<std::uint64_t>(total) / kAesBlockSize;
  {
    detail::TChunkWriter writer(output, BufferSize(blocks), blocks >= kThreadedFromBlocks);
    for (std::uint64_t left = blocks; left > 0;) {
      SecureBuffer& buffer = writer.Buffer();
      const std::size_t want = std::min<std::uint64_t>(left, kChunkBlocks);
      const std::size_t got = input.Read(buffer.first(want * kAesBlockSize));
      const std::size_t whole = got / kAesBlockSize;
      CipherBlocks(context, buffer.data(), buffer.data(), whole);
      writer.Submit(whole * kAesBlockSize);
      if (whole < want) {
        writer.Finish();
        ThrowShortInput();
      }
      left -= want;
    }
    writer.Finish();
  }
  std::array<std::uint8_t, kAesBlockSize> last{};
  const std::size_t count = static_cast<std::size_t>(total) % kAesBlockSize;
  if (input.Read(std::span(last).first(count)) < count) {
    ThrowShortInput();
  }
  last[kAesBlockSize - 1] = static_cast<std::uint8_t>(count);
  CipherBlock(context, last);
  output.Write(last);
  SecureWipe(last.data(), last.size());
}

void DecryptStream(TStream& input, TStream& output, const RijndaelContext& context,
                   std::int64_t total, TFinalBlockCheck check) {
  const std::uint64_t blocks = static_cast<std::uint64_t>(total) / kAesBlockSize;
  if (blocks == 0) {
    ThrowShortInput();
  }
  detail::TChunkWriter writer(output, BufferSize(blocks), blocks >= kThreadedFromBlocks);
  for (std::uint64_t left = blocks; left > 0;) {
    SecureBuffer& buffer = writer.Buffer();
    const std::size_t want = std::min<std::uint64_t>(left, kChunkBlocks);
    const std::size_t got = input.Read(buffer.first(want * kAesBlockSize));
    const std::size_t whole = got / kAesBlockSize;
    CipherBlocks(context, buffer.data(), buffer.data(), whole);
    if (whole < left) {
      writer.Submit(whole * kAesBlockSize);
      if (whole < want) {
        writer.Finish();
        ThrowShortInput();
      }
      left -= whole;
      continue;
    }
    // This chunk ends with the final block. A count above 15 only comes from a wrong key or
    // damage; leniently the block's 15 data bytes are written then, never more.
    const std::uint8_t* last = buffer.data() + (whole - 1) * kAesBlockSize;
    if (check == TFinalBlockCheck::Strict && !WellFormedFinalBlock(last)) {
      writer.Finish();
      throw EInkvaultError(ErrorKind::kFormat);
    }
    const std::size_t count = std::min<std::size_t>(last[kAesBlockSize - 1], 15);
    writer.Submit((whole - 1) * kAesBlockSize + count);
    left = 0;
  }
  writer.Finish();
}

}  // namespace

void CipherStreamEcb(TStream& input, TStream& output, const std::uint8_t* key,
                     TCipherDirection direction, std::int32_t keyLength, TFinalBlockCheck check) {
  RijndaelContext context;
  InitRijndaelContext(key, keyLength, direction, context);
  const std::int64_t total = std::max<std::int64_t>(0, input.Size());
  if (direction == TCipherDirection::Encrypt) {
    EncryptStream(input, output, context, total);
  } else {
    DecryptStream(input, output, context, total, check);
  }
}

}  // namespace qlx::container
