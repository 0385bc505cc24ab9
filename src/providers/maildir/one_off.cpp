/*
 * Builds a one-off entry id byte by byte: four zero flag bytes, a fixed 16-byte identifier, a
 * version word of 0 and a flags word, then the display name, address type and address as
 * little-endian UTF-16, each closed by a zero unit.
 */
#include "providers/maildir/one_off.h"

#include <array>

#include "outlook/mapi/flags.h"

namespace qlx::providers::maildir {

namespace {

constexpr std::array<std::uint8_t, 16> kOneOffUid = {
    0x81, 0x2B, 0x1F, 0xA4, 0xBE, 0xA3, 0x10, 0x19, 0x9D, 0x6E, 0x00, 0xDD, 0x01, 0x0F, 0x54, 0x02};

// Little-endian: 0x1234 goes out as 0x34 then 0x12.
void AppendWord(outlook::mapi::EntryId& id, std::uint16_t word) {
  id.push_back(static_cast<std::uint8_t>(word & 0xFF));
  id.push_back(static_cast<std::uint8_t>(word >> 8));
}

// "ab" becomes 61 00 62 00 00 00; units are copied as they are, so surrogate pairs pass through
// unchanged.
void AppendText(outlook::mapi::EntryId& id, const std::u16string& text) {
  for (char16_t unit : text) {
    AppendWord(id, unit);
  }
  AppendWord(id, 0);
}

}  // namespace

outlook::mapi::EntryId OneOffEntryId(const std::u16string& displayName,
                                     const std::u16string& addressType,
                                     const std::u16string& address) {
  outlook::mapi::EntryId id;
  id.reserve(28 + 2 * (displayName.size() + addressType.size() + address.size()));
  id.resize(4);
  for (std::uint8_t byte : kOneOffUid) {
    id.push_back(byte);
  }
  AppendWord(id, 0);  // version
  // Internet recipients take no rich (TNEF) content.
  AppendWord(id, static_cast<std::uint16_t>(outlook::mapi::MAPI_ONE_OFF_UNICODE |
                                            outlook::mapi::MAPI_ONE_OFF_NO_RICH_INFO));
  AppendText(id, displayName);
  AppendText(id, addressType);
  AppendText(id, address);
  return id;
}

}  // namespace qlx::providers::maildir
