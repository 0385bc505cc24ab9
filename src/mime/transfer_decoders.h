#pragma once

// Decoders for the transfer encodings of mail: quoted-printable, base64, uuencode and
// xxencode. All are lenient: they never fail and never produce more bytes than the
// encoded form justifies.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qlx::mime {

/// The standard base64 alphabet.
inline constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/// Uuencode: value 0 is the backquote, values 1-63 are "!" to "_". No padding character.
inline constexpr std::string_view kUuAlphabet =
    "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_";

/// Xxencode. No padding character.
inline constexpr std::string_view kXxAlphabet =
    "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

/// Quoted-printable. "=XX" (hex, either case) gives a byte, "=" followed by a line end is a
/// soft break; a malformed escape keeps its "=", a "=" with fewer than two bytes after it
/// ends the text there. Other line ends and trailing white space stay.
std::string DecodeQpText(std::string_view text);

/// Base64 of a whole body or encoded word. Bytes outside the alphabet (padding, white
/// space, line ends, 8-bit bytes) are skipped, so joined blocks decode as one stream.
std::string DecodeBase64Text(std::string_view text);

/// Base64 of a text that arrives in pieces (the lines of a body): the pieces decode as their
/// concatenation would, without building it.
class Base64Decoder {
 public:
  /// Decodes into `out`, after what it holds already.
  explicit Base64Decoder(std::string& out) : m_out(out), m_used(out.size()) {}
  Base64Decoder(const Base64Decoder&) = delete;
  Base64Decoder& operator=(const Base64Decoder&) = delete;

  void Add(std::string_view piece);
  /// Writes the bytes of a final incomplete group; call once, after the last piece.
  void Finish();

 private:
  std::string& m_out;
  std::size_t m_used;
  std::uint32_t m_bits = 0;
  int m_pending = 0;
};

/// Groups of four characters, each standing for its zero-based position in `alphabet`
/// (a character not in it counts as 0). Position 64 (a 65th alphabet character, or a
/// position past the end of the text) marks padding.
std::string DecodeSextets(std::string_view text, std::string_view alphabet);

/// One line of uuencoded data; "begin", "end" and "table" lines and blank lines give
/// nothing.
std::string DecodeUuLine(std::string_view line);

/// One line of xxencoded data; "begin" and "end" lines and blank lines give nothing.
std::string DecodeXxLine(std::string_view line);

}  // namespace qlx::mime
