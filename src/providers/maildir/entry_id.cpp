/*
 * Turns an EntryRef into bytes and back. The bytes are a 22-byte header (four zero flag bytes, the
 * provider GUID, a version byte and the kind byte), followed by the store path, then the folder
 * for folders and messages, then the message name for messages, each with a length prefix.
 * Decoding checks every header byte, reads only the strings the kind calls for and rejects
 * leftover bytes. A decoded id therefore matches the encoded ref in every field its kind uses; the
 * unused fields come back empty.
 */
#include "providers/maildir/entry_id.h"

#include <array>

namespace qlx::providers::maildir {

namespace {

using outlook::mapi::EntryId;

constexpr std::array<std::uint8_t, 16> kProviderGuid = {
    0x5A, 0x1D, 0x7C, 0x3E, 0x91, 0x4B, 0x4F, 0x22, 0xA8, 0x0D, 0x6E, 0x35, 0xC9, 0x17, 0xB2, 0x48};
constexpr std::uint8_t kVersion = 1;
// 4 + 16 + 2 = 22, so the version byte sits at index 20 and the kind byte at index 21, as
// DecodeEntryId reads them.
constexpr std::size_t kHeaderSize = 4 + kProviderGuid.size() + 2;

// The length goes first as four little-endian bytes, then the raw bytes: "ab" appends 2, 0, 0, 0
// and then its two bytes.
void AppendText(EntryId& id, const std::string& text) {
  const auto size = static_cast<std::uint32_t>(text.size());
  for (int shift = 0; shift < 32; shift += 8) {
    id.push_back(static_cast<std::uint8_t>(size >> shift));
  }
  id.insert(id.end(), text.begin(), text.end());
}

// Requires pos <= id.size(). Both checks subtract rather than add to pos, so a huge length from
// corrupt bytes cannot wrap the comparison.
bool ReadText(const EntryId& id, std::size_t& pos, std::string& text) {
  if (id.size() - pos < 4) {
    return false;
  }
  std::uint32_t size = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    size |= static_cast<std::uint32_t>(id[pos++]) << shift;
  }
  if (id.size() - pos < size) {
    return false;
  }
  text.assign(id.begin() + static_cast<std::ptrdiff_t>(pos),
              id.begin() + static_cast<std::ptrdiff_t>(pos + size));
  pos += size;
  return true;
}

}  // namespace

EntryId EncodeEntryId(const EntryRef& ref) {
  EntryId id;
  // 12 is room for up to three 4-byte length prefixes.
  id.reserve(kHeaderSize + 12 + ref.storePath.size() + ref.folder.size() + ref.message.size());
  // These four zero bytes are the flag bytes that DecodeEntryId requires to be zero.
  id.resize(4);
  for (std::uint8_t byte : kProviderGuid) {
    id.push_back(byte);
  }
  id.push_back(kVersion);
  id.push_back(static_cast<std::uint8_t>(ref.kind));
  AppendText(id, ref.storePath);
  if (ref.kind == EntryKind::Folder || ref.kind == EntryKind::Message) {
    AppendText(id, ref.folder);
  }
  if (ref.kind == EntryKind::Message) {
    AppendText(id, ref.message);
  }
  return id;
}

std::optional<EntryRef> DecodeEntryId(const EntryId& id) {
  if (id.size() < kHeaderSize || id[0] != 0 || id[1] != 0 || id[2] != 0 || id[3] != 0 ||
      !std::equal(kProviderGuid.begin(), kProviderGuid.end(), id.begin() + 4) ||
      id[20] != kVersion) {
    return std::nullopt;
  }
  EntryRef ref;
  const std::uint8_t kind = id[21];
  // Rejecting kinds outside 1 to 4 keeps the cast below to declared EntryKind values.
  if (kind < 1 || kind > 4) {
    return std::nullopt;
  }
  ref.kind = static_cast<EntryKind>(kind);
  std::size_t pos = kHeaderSize;
  if (!ReadText(id, pos, ref.storePath)) {
    return std::nullopt;
  }
  if ((ref.kind == EntryKind::Folder || ref.kind == EntryKind::Message) &&
      !ReadText(id, pos, ref.folder)) {
    return std::nullopt;
  }
  if (ref.kind == EntryKind::Message && !ReadText(id, pos, ref.message)) {
    return std::nullopt;
  }
  // Extra bytes after the last string make the id not one of ours.
  if (pos != id.size()) {
    return std::nullopt;
  }
  return ref;
}

}  // namespace qlx::providers::maildir
