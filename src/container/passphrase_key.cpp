/*
 * Turns passphrase bytes into key bytes in two stages. PmdInit seeds a 256-byte digest and a
 * 16-byte mixing key, and PmdUpdate XORs each input byte into both, stirring the mixing key with
 * MixKey after every eight bytes. PmdFinal then pads the input, builds an MBC key schedule from
 * the mixing key and encrypts the whole digest in place, 16 bytes at a time. MixRound is the
 * shared 32-bit stirring step behind both MixKey and every MBC round. The calls go PmdInit, then
 * PmdUpdate any number of times, then PmdFinal, which wipes the digest and the mixing key, so a
 * context needs a fresh PmdInit before reuse.
 */
#include "container/passphrase_key.h"

#include <algorithm>

namespace qlx::container {
namespace {

// The first 256 bytes of the fraction of pi.
constexpr std::array<std::uint8_t, 256> kInitialDigest = {
    0x24, 0x3F, 0x6A, 0x88, 0x85, 0xA3, 0x08, 0xD3, 0x13, 0x19, 0x8A, 0x2E, 0x03, 0x70, 0x73, 0x44,
    0xA4, 0x09, 0x38, 0x22, 0x29, 0x9F, 0x31, 0xD0, 0x08, 0x2E, 0xFA, 0x98, 0xEC, 0x4E, 0x6C, 0x89,
    0x45, 0x28, 0x21, 0xE6, 0x38, 0xD0, 0x13, 0x77, 0xBE, 0x54, 0x66, 0xCF, 0x34, 0xE9, 0x0C, 0x6C,
    0xC0, 0xAC, 0x29, 0xB7, 0xC9, 0x7C, 0x50, 0xDD, 0x3F, 0x84, 0xD5, 0xB5, 0xB5, 0x47, 0x09, 0x17,
    0x92, 0x16, 0xD5, 0xD9, 0x89, 0x79, 0xFB, 0x1B, 0xD1, 0x31, 0x0B, 0xA6, 0x98, 0xDF, 0xB5, 0xAC,
    0x2F, 0xFD, 0x72, 0xDB, 0xD0, 0x1A, 0xDF, 0xB7, 0xB8, 0xE1, 0xAF, 0xED, 0x6A, 0x26, 0x7E, 0x96,
    0xBA, 0x7C, 0x90, 0x45, 0xF1, 0x2C, 0x7F, 0x99, 0x24, 0xA1, 0x99, 0x47, 0xB3, 0x91, 0x6C, 0xF7,
    0x08, 0x01, 0xF2, 0xE2, 0x85, 0x8E, 0xFC, 0x16, 0x63, 0x69, 0x20, 0xD8, 0x71, 0x57, 0x4E, 0x69,
    0xA4, 0x58, 0xFE, 0xA3, 0xF4, 0x93, 0x3D, 0x7E, 0x0D, 0x95, 0x74, 0x8F, 0x72, 0x8E, 0xB6, 0x58,
    0x71, 0x8B, 0xCD, 0x58, 0x82, 0x15, 0x4A, 0xEE, 0x7B, 0x54, 0xA4, 0x1D, 0xC2, 0x5A, 0x59, 0xB5,
    0x9C, 0x30, 0xD5, 0x39, 0x2A, 0xF2, 0x60, 0x13, 0xC5, 0xD1, 0xB0, 0x23, 0x28, 0x60, 0x85, 0xF0,
    0xCA, 0x41, 0x79, 0x18, 0xB8, 0xDB, 0x38, 0xEF, 0x8E, 0x79, 0xDC, 0xB0, 0x60, 0x3A, 0x18, 0x0E,
    0x6C, 0x9E, 0x0E, 0x8B, 0xB0, 0x1E, 0x8A, 0x3E, 0xD7, 0x15, 0x77, 0xC1, 0xBD, 0x31, 0x4B, 0x27,
    0x78, 0xAF, 0x2F, 0xDA, 0x55, 0x60, 0x5C, 0x60, 0xE6, 0x55, 0x25, 0xF3, 0xAA, 0x55, 0xAB, 0x94,
    0x57, 0x48, 0x98, 0x62, 0x63, 0xE8, 0x14, 0x40, 0x55, 0xCA, 0x39, 0x6A, 0x2A, 0xAB, 0x10, 0xB6,
    0xB4, 0xCC, 0x5C, 0x34, 0x11, 0x41, 0xE8, 0xCE, 0xA1, 0x54, 0x86, 0xAF, 0x7C, 0x72, 0xE9, 0x93,
};

// PmdFinal feeds the first 8 - keyIndex bytes of this, a 1 followed by zeros, so keyIndex always
// reaches 8 and a last MixKey runs. For example, keyIndex 3 takes {1,0,0,0,0}.
constexpr std::array<std::uint8_t, 8> kPadding = {0x01, 0, 0, 0, 0, 0, 0, 0};
// Each of MbcKeySchedule's four subkey groups starts from the same key words but its own salt, so
// the four groups of eight subkeys come out different.
constexpr std::array<std::uint32_t, 4> kSalts = {0x55555555u, 0xAAAAAAAAu, 0x33333333u,
                                                 0xCCCCCCCCu};
// Passed to MbcKeySchedule, which clamps it into 4..16, so it is used as given.
constexpr int kFinalRounds = 8;

// Little-endian regardless of host order: bytes 01 02 03 04 give 0x04030201. StoreWord below is
// its exact inverse.
std::uint32_t LoadWord(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

void StoreWord(std::uint8_t* bytes, std::uint32_t word) {
  bytes[0] = static_cast<std::uint8_t>(word);
  bytes[1] = static_cast<std::uint8_t>(word >> 8);
  bytes[2] = static_cast<std::uint8_t>(word >> 16);
  bytes[3] = static_cast<std::uint8_t>(word >> 24);
}

// The words are loaded in reverse order (aa from bytes 12..15, dd from bytes 0..3) and stored in
// forward order, so besides four rounds of mixing the words also change places.
void MixKey(PmdContext& context) {
  std::uint8_t* key = context.mixingKey.data();
  std::uint32_t aa = LoadWord(key + 12);
  std::uint32_t bb = LoadWord(key + 8);
  std::uint32_t cc = LoadWord(key + 4);
  std::uint32_t dd = LoadWord(key);
  for (int i = 0; i < 4; ++i) {
    MixRound(aa, bb, cc, dd);
  }
  StoreWord(key, aa);
  StoreWord(key + 4, bb);
  StoreWord(key + 8, cc);
  StoreWord(key + 12, dd);
}

}  // namespace

// Wiping here keeps key material from outliving the context. The header deletes copying, so no
// unwiped duplicate can be made.
PmdContext::~PmdContext() {
  SecureWipe(digest.data(), digest.size());
  SecureWipe(mixingKey.data(), mixingKey.size());
}

MbcContext::~MbcContext() {
  SecureWipe(subkeys.data(), sizeof(subkeys));
}

// All arithmetic is on unsigned 32-bit words and wraps modulo 2^32. The four words are updated in
// place through the references, so callers see every change.
void MixRound(std::uint32_t& aa, std::uint32_t& bb, std::uint32_t& cc, std::uint32_t& dd) {
  aa += dd;
  dd += aa;
  aa ^= aa >> 7;
  bb += aa;
  aa += bb;
  bb ^= bb << 13;
  cc += bb;
  bb += cc;
  cc ^= cc >> 17;
  dd += cc;
  cc += dd;
  dd ^= dd << 9;
  aa += dd;
  dd += aa;
  aa ^= aa >> 3;
  bb += aa;
  aa += bb;
  bb ^= bb << 7;
  cc += bb;
  bb += cc;
  cc ^= dd >> 15;
  dd += cc;
  cc += dd;
  dd ^= dd << 11;
}

// A default-constructed context has an all-zero digest, so this must run before PmdUpdate.
void PmdInit(PmdContext& context) {
  context.digestIndex = 0;
  context.digest = kInitialDigest;
  context.keyIndex = 0;
  context.mixingKey.fill(0x55);
}

void PmdUpdate(PmdContext& context, std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t byte : bytes) {
    // digestIndex wraps at 256, so a long passphrase folds back over the digest: input byte 257
    // XORs into digest[0] again.
    context.digest[static_cast<std::size_t>(context.digestIndex)] ^= byte;
    context.digestIndex = (context.digestIndex + 1) % 256;
    // keyIndex never passes 7 before the reset, so input lands only in the first eight of the
    // sixteen mixing-key bytes; the other eight change only through MixKey.
    context.mixingKey[static_cast<std::size_t>(context.keyIndex)] ^= byte;
    if (++context.keyIndex == 8) {
      MixKey(context);
      context.keyIndex = 0;
    }
  }
}

// The digest, not the mixing key, becomes the output: the mixing key only keys the cipher. A
// length of 0 yields an empty result, but the context is still wiped.
SecretBytes PmdFinal(PmdContext& context, std::size_t length) {
  PmdUpdate(context, std::span(kPadding).first(kPadding.size() -
                                               static_cast<std::size_t>(context.keyIndex)));
  MbcContext mbc;
  MbcKeySchedule(mbc, context.mixingKey, kFinalRounds);
  // 256 / 16 gives 16 blocks, each encrypted on its own under the same schedule and written back
  // in place.
  for (std::size_t offset = 0; offset < context.digest.size(); offset += 16) {
    MbcEncryptBlock(mbc, std::span(context.digest).subspan(offset).first<16>());
  }
  // Requests past kPmdDigestSize are cut: a length of 300 returns 256 bytes.
  SecretBytes output(context.digest.begin(),
                     context.digest.begin() + std::min(length, kPmdDigestSize));
  SecureWipe(context.digest.data(), context.digest.size());
  SecureWipe(context.mixingKey.data(), context.mixingKey.size());
  return output;
}

// The clamp also bounds the subkey reads in MbcEncryptBlock. At 16 rounds the last round reads
// subkeys[31], the last of the 4 × 8 subkeys written here; a request for 20 rounds becomes 16.
void MbcKeySchedule(MbcContext& context, std::span<const std::uint8_t, 16> key, int rounds) {
  context.direction = 1;
  context.rounds = std::clamp(rounds, 4, 16);
  const std::array<std::uint32_t, 4> k = {LoadWord(key.data()), LoadWord(key.data() + 4),
                                          LoadWord(key.data() + 8), LoadWord(key.data() + 12)};
  for (std::size_t group = 0; group < 4; ++group) {
    const std::uint32_t s = kSalts[group];
    // The four key words alternate with the group's salt across the eight working words before the
    // eight mixing passes.
    std::uint32_t a = k[0], b = s, c = k[1], d = s, e = k[2], f = s, g = k[3], h = s;
    for (int pass = 0; pass < 8; ++pass) {
      a ^= b << 11;
      d += a;
      b += c;
      b ^= c >> 2;
      e += b;
      c += d;
      c ^= d << 8;
      f += c;
      d += e;
      d ^= e >> 16;
      g += d;
      e += f;
      e ^= f << 10;
      h += e;
      f += g;
      f ^= g >> 4;
      a += f;
      g += h;
      g ^= h << 8;
      b += g;
      h += a;
      h ^= a >> 9;
      c += h;
      a += b;
    }
    // Group g fills subkeys[8g .. 8g+7]; group 2, for example, writes 16..23.
    std::uint32_t* out = &context.subkeys[group * 8];
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
    out[4] = e;
    out[5] = f;
    out[6] = g;
    out[7] = h;
  }
}

// Bytes 0..7 start as the right half and bytes 8..15 as the left half. Each round mixes the right
// half with two subkeys, XORs the result into the left half and swaps the halves. The two words of
// a half are processed together.
void MbcEncryptBlock(const MbcContext& context, std::span<std::uint8_t, 16> block) {
  std::uint8_t* bytes = block.data();
  std::array<std::uint32_t, 2> right = {LoadWord(bytes), LoadWord(bytes + 4)};
  std::array<std::uint32_t, 2> left = {LoadWord(bytes + 8), LoadWord(bytes + 12)};
  for (int r = 0; r < context.rounds; ++r) {
    std::uint32_t aa = right[0];
    std::uint32_t bb = context.subkeys[static_cast<std::size_t>(2 * r)];
    std::uint32_t cc = right[1];
    std::uint32_t dd = context.subkeys[static_cast<std::size_t>(2 * r + 1)];
    MixRound(aa, bb, cc, dd);
    // Swapping the word pairs between the two MixRound calls feeds the second call a different
    // arrangement of the same four words.
    std::swap(aa, cc);
    std::swap(bb, dd);
    MixRound(aa, bb, cc, dd);
    const std::array<std::uint32_t, 2> w = {left[0] ^ aa ^ bb, left[1] ^ cc ^ dd};
    left = right;
    right = w;
  }
  // The final left half is stored first, in bytes 0..7, so the halves leave in the reverse of the
  // order they were loaded.
  StoreWord(bytes, left[0]);
  StoreWord(bytes + 4, left[1]);
  StoreWord(bytes + 8, right[0]);
  StoreWord(bytes + 12, right[1]);
}

// The passphrase's bytes are used exactly as given, with no encoding conversion. The context's
// destructor wipes whatever PmdFinal left behind.
SecretBytes DerivePassphraseKey(std::string_view passphrase, std::size_t length) {
  PmdContext context;
  PmdInit(context);
  if (!passphrase.empty()) {
    PmdUpdate(context, std::span(reinterpret_cast<const std::uint8_t*>(passphrase.data()),
                                 passphrase.size()));
  }
  return PmdFinal(context, length);
}

}  // namespace qlx::container
