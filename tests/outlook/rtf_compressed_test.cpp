/*
 * Checks the compressed RTF codec in three ways: against known answers from a vector file, by
 * round trips through both the compressing and the storing writer, and by feeding the reader
 * broken inputs. The tests assume a 16-byte header of four little-endian 32-bit fields. At offset
 * 0 is a size counting the bytes after that field, at 4 the raw text length, at 8 a type, and at
 * 12 a CRC over everything after the header. The helpers patch those fields in place, and Reseal
 * refreshes the CRC so that a broken field reaches its own check instead of failing on the CRC
 * first.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../support/vec_file.h"
#include "outlook/rtf/compressed_rtf.h"

namespace qlx::outlook::rtf {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string AsString(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Writes value little-endian into bytes at to at+3; the vector must already hold those bytes,
// since indexing never grows it.
void PutLe32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// Re-computes the CRC so that a test reaches the check behind it.
void Reseal(Bytes& bytes) {
  PutLe32(bytes, 12,
          CompressedRtfCrc(std::span<const std::uint8_t>(bytes).subspan(kCompressedRtfHeaderSize)));
}

TEST(CompressedRtf, KnownAnswersDecompressAndCarryTheirCrc) {
  const auto records = testing::ReadVecFile(QLX_TEST_DATA_DIR "/rtf/compressed_rtf.vec");
  ASSERT_FALSE(records.empty());
  for (const auto& record : records) {
    const Bytes compressed = testing::FromHex(record.at("Compressed"));
    const std::string raw = AsString(testing::FromHex(record.at("Raw")));
    SCOPED_TRACE(raw);
    EXPECT_EQ(DecompressRtf(compressed), raw);
    // Each byte is promoted to int before shifting, so the top byte is cast to uint32 first: a
    // byte of 0x80 or more shifted by 24 would not fit a signed int.
    const std::uint32_t stored = compressed[12] | compressed[13] << 8 | compressed[14] << 16 |
                                 static_cast<std::uint32_t>(compressed[15]) << 24;
    // The CRC input starts after the 16-byte header, so the stored CRC field is not part of what
    // it covers.
    EXPECT_EQ(CompressedRtfCrc(std::span(compressed).subspan(16)), stored);
    // Our own output need not match byte for byte, but must not be larger on these.
    EXPECT_LE(CompressRtf(raw).size(), compressed.size());
  }
}

TEST(CompressedRtf, CrcOfAKnownText) {
  // Initial value 0 and no final XOR: differs from the zlib CRC of the same bytes.
  const std::string text = "123456789";
  EXPECT_EQ(
      CompressedRtfCrc(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())),
      0x2DFD2D88u);
  // With an initial value of 0 and no final XOR, the CRC of no bytes is 0 itself.
  EXPECT_EQ(CompressedRtfCrc({}), 0u);
}

// The output is the same for a given seed, because std::mt19937 is fully specified by the
// standard; each byte is the low 8 bits of one engine output.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 engine(seed);
  std::string text(size, '\0');
  for (char& c : text) {
    c = static_cast<char>(engine() & 0xFF);
  }
  return text;
}

// Builds 400 lines that differ only in their number, so the text is long and highly repetitive;
// RepetitiveTextCompressesWell expects it to shrink below a quarter.
std::string LongRtf() {
  std::string text = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\r\n";
  for (int i = 0; i < 400; ++i) {
    text += "\\par Line " + std::to_string(i) + " of a text longer than the dictionary\r\n";
  }
  return text + "}";
}

TEST(CompressedRtf, RoundTripsInBothForms) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"one byte", "x"},
      {"two bytes", "{}"},
      {"repeated byte", std::string(5000, 'a')},
      {"random bytes", RandomBytes(10000, 7)},
      {"zero bytes", std::string(300, '\0')},
      {"dictionary text", "{\\rtf1\\ansi\\mac\\deff0\\deftab720{\\fonttbl;}\\par \\pard\\plain"},
      {"longer than the dictionary", LongRtf()},
      {"random over a small alphabet",
       [] {
         std::string text = RandomBytes(20000, 3);
         for (char& c : text) {
           // The literal holds four characters plus its terminator, so taking the byte modulo 4
           // picks only among a, b, { and backslash.
           c = "ab{\\"[static_cast<unsigned char>(c) % 4];
         }
         return text;
       }()},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    const Bytes compressed = CompressRtf(text);
    EXPECT_EQ(DecompressRtf(compressed), text);
    // The stored, uncompressed form must also read back through the same DecompressRtf entry
    // point.
    EXPECT_EQ(DecompressRtf(StoreRtfUncompressed(text)), text);
  }
}

TEST(CompressedRtf, RepetitiveTextCompressesWell) {
  // 5000 equal bytes must collapse to under 700 bytes.
  EXPECT_LT(CompressRtf(std::string(5000, 'a')).size(), 700u);
  const std::string rtf = LongRtf();
  EXPECT_LT(CompressRtf(rtf).size() * 4, rtf.size());
}

TEST(CompressedRtf, UncompressedFormHeader) {
  const Bytes stored = StoreRtfUncompressed("{\\rtf1}");
  // The expected header has size 0x13, that is 19 = 16 header bytes + 7 text bytes - the 4-byte
  // size field itself. It also has raw size 7, the type bytes and a zero CRC field, and the text
  // follows unchanged.
  EXPECT_EQ(testing::ToHex(stored.data(), stored.size()),
            "13000000070000004d454c4100000000" + testing::ToHex(stored.data() + 16, 7));
  EXPECT_EQ(AsString(Bytes(stored.begin() + 16, stored.end())), "{\\rtf1}");
}

TEST(CompressedRtf, BadInputsAreRefused) {
  const Bytes good = CompressRtf("{\\rtf1\\ansi hello hello hello}");
  struct Case {
    const char* name;
    Bytes data;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  // 15 bytes stop one short of the 16-byte header.
  cases.push_back({"short header", Bytes(good.begin(), good.begin() + 15)});
  {
    Bytes data = good;
    // The valid value is data.size() - 4, so this claims one byte beyond the end.
    PutLe32(data, 0, static_cast<std::uint32_t>(data.size() - 3));
    cases.push_back({"size field past the data", data});
  }
  {
    Bytes data = good;
    // 11 is under 12, the least value a 16-byte header needs once the 4-byte size field itself is
    // not counted.
    PutLe32(data, 0, 11);
    cases.push_back({"size field below the header", data});
  }
  {
    Bytes data = good;
    // Only the low byte is read back, and it holds the whole length here since the raw text is 29
    // bytes: 29 becomes 30, and in the next case 28.
    PutLe32(data, 4, data[4] + 1u);
    cases.push_back({"raw size too large", data});
  }
  {
    Bytes data = good;
    PutLe32(data, 4, data[4] - 1u);
    cases.push_back({"raw size too small", data});
  }
  {
    Bytes data = good;
    PutLe32(data, 4, 0xFFFFFFF0u);
    cases.push_back({"absurd raw size", data});
  }
  {
    Bytes data = good;
    // Byte 20 lies inside the compressed stream and the CRC is not refreshed, so only the CRC
    // check can catch the flip.
    data[20] ^= 1;
    cases.push_back({"bad CRC", data});
  }
  {
    Bytes data = good;
    PutLe32(data, 8, 0x12345678u);
    cases.push_back({"unknown type", data});
  }
  {
    // Cut inside the stream, the size field following the cut.
    Bytes data(good.begin(), good.end() - 6);
    // Size and CRC are made consistent with the shorter data, so only the stream decoder can
    // notice the cut.
    PutLe32(data, 0, static_cast<std::uint32_t>(data.size() - 4));
    Reseal(data);
    cases.push_back({"truncated stream", data});
  }
  {
    // A control byte announcing a reference with one byte left.
    Bytes data(16);
    data.push_back(0x01);
    data.push_back(0x00);
    PutLe32(data, 0, static_cast<std::uint32_t>(data.size() - 4));
    // Raw size 2 and the compressed type keep the rest of the header acceptable.
    PutLe32(data, 4, 2);
    PutLe32(data, 8, kCompressedRtfLzfu);
    Reseal(data);
    cases.push_back({"reference cut short", data});
  }
  {
    Bytes data = StoreRtfUncompressed("{\\rtf1}");
    // Claims 8 raw bytes while the stored form holds only the 7 of {\rtf1}.
    PutLe32(data, 4, 8);
    cases.push_back({"uncompressed raw size past the data", data});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case must end in CompressedRtfError, not another exception or a returned string.
    EXPECT_THROW(DecompressRtf(c.data), CompressedRtfError);
  }
}

TEST(CompressedRtf, BytesAfterTheStatedSizeAreIgnored) {
  Bytes data = CompressRtf("{\\rtf1 abc}");
  // The byte 0xAA lies past the count in the size field, so the reader must stop at that count.
  data.push_back(0xAA);
  EXPECT_EQ(DecompressRtf(data), "{\\rtf1 abc}");
}

}  // namespace
}  // namespace qlx::outlook::rtf
