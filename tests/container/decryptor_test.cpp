/*
 * Tests the reader of sealed containers. ReadHeader parses a file into a recipient list and a body
 * offset. Decrypt then finds the recipient by address, unwraps the message key from its key block
 * with the passphrase, and deciphers the body into a file or a descriptor. The helpers build
 * containers byte by byte so each case sets the exact layout: "QLX", four skipped bytes and a
 * little-endian count, then per recipient a length-prefixed address and a 48-byte key block, then
 * the body under a fixed 32-byte message key. Failures are compared by error kind through ErrorOf
 * and, for file problems, by action, path and errno, and each test also checks what is left on
 * disk.
 */
#include "container/decryptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include "container/aes/rijndael.h"
#include "container/errors.h"
#include "errors/file_error.h"
#include "test_support.h"

namespace qlx::container {
namespace {

using testing::DataPath;
using testing::FromHex;
using testing::ReadFile;
using testing::ReadVecFile;
using testing::TempDir;
using testing::WriteFile;
using namespace std::string_literals;

// A view of the string's bytes with no copy; it is valid only while text lives.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Little-endian bytes of the two's-complement value, so 258 gives 02 01 00 00 and -1 gives four
// 0xff bytes.
std::string Le32(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16),
          static_cast<char>(bits >> 24)};
}

// Runs the cipher's own stream encryption over the string in memory, framing included, and returns
// the ciphertext as bytes in a string.
std::string Encrypt(const std::string& plain, TAesCipher& cipher) {
  TMemoryStream in(Bytes(plain));
  TMemoryStream out;
  cipher.EncipherStream(in, out);
  return std::string(reinterpret_cast<const char*>(out.Data().data()), out.Data().size());
}

// 32 bytes, loaded as the 256-bit body key and, after the marker, used as the plaintext of the
// default key block.
const std::string kMessageKey = "0123456789abcdefghijklmnopqrstuv";

// A key block for the passphrase around any plaintext (normally the marker and the key).
std::string KeyBlock(const std::string& passphrase,
                     const std::string& plaintext = "QLXKEY" + kMessageKey) {
  // A 128-bit key from the passphrase; the default 38-byte plaintext comes out as the 48 bytes an
  // entry holds (two whole blocks and a final one with six data bytes).
  TAesCipher cipher;
  cipher.SetKeySize(ks128);
  cipher.KeyFromPassphrase(passphrase);
  return Encrypt(plaintext, cipher);
}

std::string Body(const std::string& message) {
  TAesCipher cipher;
  cipher.SetKeySize(ks256);
  // The key bytes themselves, with no passphrase step, as a correctly unwrapped key block yields
  // them.
  cipher.LoadKey(Bytes(kMessageKey));
  return Encrypt(message, cipher);
}

std::string Entry(const std::string& address, const std::string& keyBlock) {
  // The length prefix counts the address bytes only; the key block follows as given, so tests can
  // pass short or overlong blocks.
  return Le32(static_cast<std::int32_t>(address.size())) + address + keyBlock;
}

std::string Header(const std::vector<std::string>& entries,
                   const std::string& skipped = std::string(4, '\0')) {
  // Three magic bytes and four skipped ones put the count at offset 7, which the "count beyond the
  // entries" case overwrites.
  std::string header = "QLX" + skipped + Le32(static_cast<std::int32_t>(entries.size()));
  for (const auto& entry : entries) {
    header += entry;
  }
  return header;
}

std::string KindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kFormat:
      return "format";
    case ErrorKind::kPassphrase:
      return "passphrase";
    case ErrorKind::kAddressNotFound:
      return "address not found";
    case ErrorKind::kRandomSource:
      return "random source";
  }
  // Reached only for a value outside the four enumerators.
  return "unknown kind";
}

// The kind of the error the action raises, as the tables name it; "no error" when none.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EInkvaultError& error) {
    // Only container errors are turned into a name; any other exception escapes and fails the
    // test.
    return KindName(error.Kind());
  }
  return "no error";
}

class DecryptorTest : public ::testing::Test {
 protected:
  std::string Sealed(const std::string& bytes) {
    // Every call writes the same path, so each case of a loop replaces the previous file.
    const auto path = (m_dir / "sealed.qlxivl").string();
    WriteFile(path, bytes);
    return path;
  }
  // Not created here; tests check whether Decrypt made it.
  std::string Output() const { return (m_dir / "out.eml").string(); }

  TempDir m_dir;
};

TEST_F(DecryptorTest, FixturesOpenToTheirPlaintexts) {
  for (const auto& c : ReadVecFile(DataPath("sealed/open_cases.vec"))) {
    SCOPED_TRACE(c.at("File") + " " + c.at("Address"));
    TqlxInkvaultLightDecrypt decryptor;
    decryptor.ReadHeader(DataPath("sealed/" + c.at("File")).string());
    // The passphrase is stored in hex so a case can use any bytes.
    const auto passphrase = FromHex(c.at("Passphrase"));
    const std::string error = ErrorOf([&] {
      decryptor.Decrypt(c.at("Address"), std::string(passphrase.begin(), passphrase.end()),
                        Output());
    });
    if (c.at("Result").ends_with(".eml")) {
      EXPECT_EQ(error, "no error");
      EXPECT_EQ(ReadFile(Output()), ReadFile(DataPath("sealed/" + c.at("Result"))));
      // Removed so the next case's absence check starts clean.
      std::filesystem::remove(Output());
    } else {
      EXPECT_EQ(error, c.at("Result"));
      // A failing case must not leave any output file.
      EXPECT_FALSE(std::filesystem::exists(Output()));
    }
  }
}

TEST_F(DecryptorTest, FixtureRecipientsInFileOrder) {
  TqlxInkvaultLightDecrypt decryptor;
  decryptor.ReadHeader(DataPath("sealed/multipart.qlxivl").string());
  ASSERT_EQ(decryptor.RecipientCount(), 3);
  std::vector<std::string> addresses;
  for (const auto& recipient : decryptor.Recipients()) {
    addresses.push_back(recipient.Address);
  }
  // Kept as stored and in file order; two addresses equal except for case both stay.
  EXPECT_EQ(addresses,
            (std::vector<std::string>{"jane@example.org", "bob@example.com", "JANE@example.org"}));
}

TEST_F(DecryptorTest, HeaderLayouts) {
  const std::string block = KeyBlock("pw");
  const std::string valid = Header({Entry("a@b", block)}) + Body("hi");
  // The cases set the rules: addresses of 0 to 256 bytes pass, while 257 or a negative length
  // fails; the count must not be negative and every counted entry must be whole; a header with no
  // body after it still parses.
  const struct {
    const char* name;
    std::string bytes;
    std::string error;  // empty: parses
    int recipients;
  } cases[] = {
      {"one recipient", valid, "", 1},
      {"no recipients", Header({}), "", 0},
      {"any skipped field", Header({Entry("a@b", block)}, "\xff\xfe\x00\x80"s), "", 1},
      {"empty address", Header({Entry("", block)}), "", 1},
      {"256-byte address", Header({Entry(std::string(256, 'x'), block)}), "", 1},
      {"empty file", "", "format", 0},
      {"lower-case magic", "qlx" + valid.substr(3), "format", 0},
      {"magic only", "QLX", "format", 0},
      {"ends in the count", "QLX\0\0\0\0\1\0"s, "format", 0},
      {"negative count", "QLX\0\0\0\0"s + Le32(-1) + Entry("a@b", block), "format", 0},
      {"huge count in 20 bytes", "QLX\0\0\0\0"s + Le32(0x7fffffff) + "123456789", "format", 0},
      {"count beyond the entries", Header({Entry("a@b", block)}).replace(7, 4, Le32(2)), "format",
       0},
      {"negative address length", Header({Le32(-5) + block + std::string(60, 'z')}), "format", 0},
      {"address length 257", Header({Entry(std::string(257, 'x'), block)}), "format", 0},
      {"ends in the address", Header({Le32(40) + "a@b" + std::string(50, 'z')}), "format", 0},
      {"ends in the key block", Header({Entry("a@b", block.substr(0, 47))}), "format", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TqlxInkvaultLightDecrypt decryptor;
    const std::string path = Sealed(c.bytes);
    // Only the header is read here, so the missing bodies of most passing cases do not matter yet.
    EXPECT_EQ(ErrorOf([&] { decryptor.ReadHeader(path); }), c.error.empty() ? "no error" : c.error);
    if (c.error.empty()) {
      EXPECT_EQ(decryptor.RecipientCount(), c.recipients);
      EXPECT_EQ(decryptor.Recipients().size(), static_cast<std::size_t>(c.recipients));
      // The decryptor keeps the path for Decrypt to reopen later.
      EXPECT_EQ(decryptor.SealedPath(), path);
    }
  }
}

TEST_F(DecryptorTest, BodyOffsetFollowsTheLastEntry) {
  const std::string header = Header({Entry("a@b", KeyBlock("1")), Entry("cc@d", KeyBlock("2"))});
  TqlxInkvaultLightDecrypt decryptor;
  decryptor.ReadHeader(Sealed(header + Body("message")));
  // 3 + 4 + 4 bytes, then 4 + 3 + 48 and 4 + 4 + 48 for the two entries: 122.
  EXPECT_EQ(decryptor.BodyOffset(), static_cast<std::int64_t>(header.size()));
  // Each entry keeps its own key block bytes, not the first entry's.
  EXPECT_EQ(decryptor.Recipients()[1].KeyBlock[0], static_cast<std::uint8_t>(KeyBlock("2")[0]));
}

TEST_F(DecryptorTest, AddressMatching) {
  // Matching folds only ASCII a-z, compares the whole address, and compares the stored one only up
  // to a zero byte.
  const struct {
    std::string stored;
    std::string given;
    bool found;
  } cases[] = {
      {"Alice@Example.COM", "alice@example.com", true},
      {"bob@example.com", "BOB@EXAMPLE.COM", true},
      {"J\xc3\xb6rg@x.de", "j\xc3\xb6rg@X.DE", true},
      {"J\xc3\xb6rg@x.de", "J\xc3\x96rg@x.de", false},  // no folding beyond ASCII
      {"\xe9t\xe9@x", "\xc9T\xc9@x", false},
      {"alice@example.com", "alice@example.co", false},  // prefix
      {"alice@example.com", "alice@example.com.au", false},
      {"bob@x\0junk"s, "bob@x", true},  // listed and compared up to the zero byte
      {"bob@x\0junk"s, "bob@x\0junk"s, false},
      {"[a]", "{A}", false},  // only a-z fold, not the bytes 32 above other letters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored + " / " + c.given);
    TqlxInkvaultLightDecrypt decryptor;
    decryptor.ReadHeader(Sealed(Header({Entry(c.stored, KeyBlock("pw"))}) + Body("body")));
    // Not found is raised before any output exists; a match creates the file.
    EXPECT_EQ(ErrorOf([&] { decryptor.Decrypt(c.given, "pw", Output()); }),
              c.found ? "no error" : "address not found");
    EXPECT_EQ(std::filesystem::exists(Output()), c.found);
    std::filesystem::remove(Output());
  }
}

TEST_F(DecryptorTest, ZeroByteCutsTheListedAddress) {
  TqlxInkvaultLightDecrypt decryptor;
  decryptor.ReadHeader(Sealed(Header({Entry("bob@x\0junk"s, KeyBlock("pw"))})));
  EXPECT_EQ(decryptor.Recipients().at(0).Address, "bob@x");
}

TEST_F(DecryptorTest, OnlyTheFirstEqualAddressIsTried) {
  TqlxInkvaultLightDecrypt decryptor;
  // The two entries are equal ignoring case, so both calls pick the first entry.
  decryptor.ReadHeader(Sealed(
      Header({Entry("x@y", KeyBlock("first")), Entry("X@Y", KeyBlock("second"))}) + Body("body")));
  // The second entry would take "second", but only the first matching entry is tried.
  EXPECT_EQ(ErrorOf([&] { decryptor.Decrypt("x@y", "second", Output()); }), "passphrase");
  // "X@Y" matches the first entry too, which takes "first".
  EXPECT_EQ(ErrorOf([&] { decryptor.Decrypt("X@Y", "first", Output()); }), "no error");
}

TEST_F(DecryptorTest, NoRecipientsMeansNotFound) {
  TqlxInkvaultLightDecrypt decryptor;
  decryptor.ReadHeader(Sealed(Header({}) + Body("body")));
  // With no entries, even the empty address is not found.
  EXPECT_EQ(ErrorOf([&] { decryptor.Decrypt("", "", Output()); }), "address not found");
}

TEST_F(DecryptorTest, KeyBlockPlaintexts) {
  // The unwrapped plaintext must start with the exact six-byte marker, case and zero byte
  // included, and hold at least 38 bytes; bytes past that are ignored.
  const struct {
    const char* name;
    std::string plaintext;
    std::string error;
  } cases[] = {
      {"marker and key", "QLXKEY" + kMessageKey, "no error"},
      {"marker, key and more", "QLXKEY" + kMessageKey + "!!!!!!!!!", "no error"},
      {"marker in other case", "qlxkey" + kMessageKey, "passphrase"},
      {"zero byte in the marker", "QLX\0EY"s + kMessageKey, "passphrase"},
      // 48 bytes of key block that decrypt to fewer than 38 bytes.
      {"marker and 26 key bytes", "QLXKEY" + kMessageKey.substr(0, 26), "passphrase"},
      {"marker and 31 key bytes", "QLXKEY" + kMessageKey.substr(0, 31), "passphrase"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cut to the 48 bytes an entry holds: 47 bytes of plaintext still fit, while 32 bytes (26 key
    // bytes) and 37 bytes (31) frame to 48 but decrypt short of 38.
    const std::string block = KeyBlock("pw", c.plaintext).substr(0, 48);
    TqlxInkvaultLightDecrypt decryptor;
    decryptor.ReadHeader(Sealed(Header({Entry("a@b", block)}) + Body("the body")));
    EXPECT_EQ(ErrorOf([&] { decryptor.Decrypt("a@b", "pw", Output()); }), c.error);
    if (c.error == "no error") {
      EXPECT_EQ(ReadFile(Output()), "the body");
      std::filesystem::remove(Output());
    }
  }
}

// A wrong key decrypts the final block to an arbitrary count byte; whatever it is, the
// marker check must be what fails.
TEST_F(DecryptorTest, ManyWrongPassphrasesAllFailTheMarker) {
  const std::string block = KeyBlock("the right one");
  TqlxInkvaultLightDecrypt decryptor;
  // 3000 keys give many different final blocks; none may pass or fail as a format error.
  for (int i = 0; i < 3000; ++i) {
    const std::string wrong = "wrong " + std::to_string(i);
    ASSERT_EQ(ErrorOf([&] {
                // UnwrapKey works on a bare block, with no header read first.
                decryptor.UnwrapKey(std::span<const std::uint8_t, 48>(Bytes(block)), wrong);
              }),
              "passphrase")
        << wrong;
  }
}

TEST_F(DecryptorTest, FailuresBeforeTheBodyLeaveTheOutputAlone) {
  TqlxInkvaultLightDecrypt decryptor;
  decryptor.ReadHeader(Sealed(Header({Entry("a@b", KeyBlock("pw"))}) + Body("secret")));
  // Checked before the output is opened, so no file appears.
  EXPECT_EQ(ErrorOf([&] { decryptor.Decrypt("a@b", "nope", Output()); }), "passphrase");
  EXPECT_EQ(ErrorOf([&] { decryptor.Decrypt("c@d", "pw", Output()); }), "address not found");
  EXPECT_FALSE(std::filesystem::exists(Output()));

  WriteFile(Output(), "keep me");
  EXPECT_EQ(ErrorOf([&] { decryptor.Decrypt("a@b", "nope", Output()); }), "passphrase");
  EXPECT_EQ(ErrorOf([&] { decryptor.Decrypt("c@d", "pw", Output()); }), "address not found");
  // An existing output keeps its content.
  EXPECT_EQ(ReadFile(Output()), "keep me");
}

TEST_F(DecryptorTest, BodyLengths) {
  const std::string header = Header({Entry("a@b", KeyBlock("pw"))});
  const std::string body = Body("0123456789abcdefXYZ");  // 32 bytes
  // Less than one block is a format error; bytes past the last whole block are dropped.
  const struct {
    const char* name;
    std::string body;
    std::string error;
    std::string output;
  } cases[] = {
      {"empty body", "", "format", ""},
      {"1 byte", "x", "format", ""},
      {"15 bytes", body.substr(0, 15), "format", ""},
      {"whole blocks", body, "no error", "0123456789abcdefXYZ"},
      {"trailing bytes ignored", body + "1234567", "no error", "0123456789abcdefXYZ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TqlxInkvaultLightDecrypt decryptor;
    decryptor.ReadHeader(Sealed(header + c.body));
    EXPECT_EQ(ErrorOf([&] { decryptor.Decrypt("a@b", "pw", Output()); }), c.error);
    // The output exists after a body failure, holding what was written before it.
    EXPECT_EQ(ReadFile(Output()), c.output);
    // Even a body failure leaves the output created, empty when nothing had been written.
    EXPECT_TRUE(std::filesystem::exists(Output()));
  }
}

// Blocks enciphered as they are under the message key, so a test chooses every byte of a
// final block, including ones the framing never writes.
std::string RawBody(const std::string& plainBlocks) {
  RijndaelContext context;
  // Each block is enciphered by itself under the message key; the tests expect Decrypt to accept
  // that layout as a body.
  InitRijndaelContext(reinterpret_cast<const std::uint8_t*>(kMessageKey.data()), 32,
                      TCipherDirection::Encrypt, context);
  std::string out = plainBlocks;
  CipherBlocks(context, reinterpret_cast<const std::uint8_t*>(plainBlocks.data()),
               reinterpret_cast<std::uint8_t*>(out.data()), out.size() / 16);
  return out;
}

// A damaged body: cut off at or inside a block, or a final block the framing cannot have
// written, is a bad file; stray bytes after the last whole block are not.
TEST_F(DecryptorTest, DamagedBodies) {
  // 101 bytes: six whole blocks of 96, then 5 bytes in the final block, whose last byte is their
  // count.
  const std::string message =
      "Subject: cut\r\n\r\nA line of text that fills more than a few blocks.\r\n"
      "0123456789abcdef0123456789abcdef\r\n";
  const std::string whole = Body(message);  // 112 bytes: 6 data blocks and the final block
  const std::string block16(16, 'q');
  // The final block ends in a count of 0 to 15 data bytes at its start, and every byte between
  // them and the count must be zero; a count of 16 or more, text in the zero bytes, or a body cut
  // anywhere before the end of the final block is a format error.
  const struct {
    const char* name;
    std::string body;
    std::string error;
  } cases[] = {
      {"whole", whole, "no error"},
      {"CR LF appended in transit", whole + "\r\n", "no error"},
      {"15 stray bytes", whole + std::string(15, 'z'), "no error"},
      {"cut inside the final block", whole.substr(0, whole.size() - 10), "format"},
      {"cut at the last block boundary", whole.substr(0, whole.size() - 16), "format"},
      {"cut two blocks and a bit", whole.substr(0, whole.size() - 37), "format"},
      {"only the first block left", whole.substr(0, 16), "format"},
      {"count 16", RawBody(block16 + std::string(15, '\0') + "\x10"), "format"},
      {"count 255", RawBody(std::string(15, 'x') + "\xff"), "format"},
      {"non-zero byte 14", RawBody("abc" + std::string(11, '\0') + "\x01\x03"), "format"},
      {"non-zero byte after the data", RawBody("abc\x01" + std::string(11, '\0') + "\x03"),
       "format"},
      // A text block ending in a line feed has a count below 16, but text where zeros belong.
      {"text block ending in LF", RawBody("first line ok.\r\n"), "format"},
      {"count 15, no padding", RawBody(std::string(15, 'f') + "\x0f"), "no error"},
      {"count 0, all zeros", RawBody(block16 + std::string(16, '\0')), "no error"},
  };
  const std::string header = Header({Entry("a@b", KeyBlock("pw"))});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TqlxInkvaultLightDecrypt decryptor;
    decryptor.ReadHeader(Sealed(header + c.body));
    // The passphrase is checked before the body: a wrong one is never a format error.
    EXPECT_EQ(ErrorOf([&] { decryptor.Decrypt("a@b", "wrong", Output()); }), "passphrase");
    EXPECT_FALSE(std::filesystem::exists(Output()));
    EXPECT_EQ(ErrorOf([&] { decryptor.Decrypt("a@b", "pw", Output()); }), c.error);
    // Only bodies that begin with the sample's first block carry the message; the hand-made ones
    // hold other text.
    if (c.error == "no error" && c.body.starts_with(whole.substr(0, 16))) {
      EXPECT_EQ(ReadFile(Output()), message);
    }
    std::filesystem::remove(Output());
  }
}

// The fixtures cut at every length: each either fails as a bad file or, once past the
// last whole block, opens to the whole message.
TEST_F(DecryptorTest, EveryCutOfAFixture) {
  const std::string sealed = ReadFile(DataPath("sealed/multipart.qlxivl"));
  const std::string plain = ReadFile(DataPath("sealed/multipart.eml"));
  TqlxInkvaultLightDecrypt probe;
  probe.ReadHeader(DataPath("sealed/multipart.qlxivl").string());
  const auto bodyOffset = static_cast<std::size_t>(probe.BodyOffset());
  // Body offset plus the whole 16-byte blocks of the body; for a 100-byte body that is offset +
  // 96.
  const std::size_t wholeEnd = bodyOffset + (sealed.size() - bodyOffset) / 16 * 16;
  // From one block past the offset to one byte short of the full file.
  for (std::size_t size = bodyOffset + 16; size < sealed.size(); ++size) {
    SCOPED_TRACE(size);
    TqlxInkvaultLightDecrypt decryptor;
    decryptor.ReadHeader(Sealed(sealed.substr(0, size)));
    const std::string error =
        ErrorOf([&] { decryptor.Decrypt("jane@example.org", "first", Output()); });
    // From here on, only stray bytes after the final block are missing.
    if (size >= wholeEnd) {
      EXPECT_EQ(error, "no error");
      EXPECT_EQ(ReadFile(Output()), plain);
    } else {
      EXPECT_EQ(error, "format");
    }
    std::filesystem::remove(Output());
  }
}

TEST_F(DecryptorTest, FramingErrorIsACipherException) {
  TqlxInkvaultLightDecrypt decryptor;
  // A header with no body fails the framing, which must be catchable as ECipherException as well
  // as through ErrorOf.
  decryptor.ReadHeader(Sealed(Header({Entry("a@b", KeyBlock("pw"))})));
  EXPECT_THROW(decryptor.Decrypt("a@b", "pw", Output()), ECipherException);
}

TEST_F(DecryptorTest, NewOutputIsPrivateAndExistingOutputIsReplaced) {
  TqlxInkvaultLightDecrypt decryptor;
  decryptor.ReadHeader(Sealed(Header({Entry("a@b", KeyBlock("pw"))}) + Body("short")));
  decryptor.Decrypt("a@b", "pw", Output());
  struct stat info {};
  ASSERT_EQ(::stat(Output().c_str(), &info), 0);
  // A newly made output is readable and writable by the owner only.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  WriteFile(Output(), std::string(1000, 'o'));
  decryptor.Decrypt("a@b", "pw", Output());
  // The old 1000 bytes do not survive past the new end.
  EXPECT_EQ(ReadFile(Output()), "short");
}

TEST_F(DecryptorTest, DecryptIntoADescriptor) {
  TqlxInkvaultLightDecrypt decryptor;
  decryptor.ReadHeader(Sealed(Header({Entry("a@b", KeyBlock("pw"))}) + Body("into the fd")));
  const int fd = ::open(Output().c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  // Written first, so the decrypted text must follow at the descriptor's current position.
  ASSERT_EQ(::write(fd, "> ", 2), 2);
  decryptor.Decrypt("a@b", "pw", fd);
  EXPECT_EQ(::write(fd, " <", 2), 2);  // still open: the caller owns it
  ::close(fd);
  EXPECT_EQ(ReadFile(Output()), "> into the fd <");
}

// The file error the action raises: its action, path and errno.
struct FileFailure {
  errors::FileAction action;
  std::string path;
  int error;
  // Defaulted equality lets EXPECT_EQ compare two optionals of this type.
  bool operator==(const FileFailure&) const = default;
};

std::optional<FileFailure> FileFailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const errors::FileError& error) {
    return FileFailure{error.Action(), error.Path(), error.Error()};
  }
  return std::nullopt;
}

TEST_F(DecryptorTest, FileErrorsNameTheFile) {
  const std::string missing = (m_dir / "missing.qlxivl").string();
  TqlxInkvaultLightDecrypt decryptor;
  // A missing sealed file fails at open and names that file.
  EXPECT_EQ(FileFailureOf([&] { decryptor.ReadHeader(missing); }),
            (FileFailure{errors::FileAction::kOpenFile, missing, ENOENT}));

  const std::string sealed = Sealed(Header({Entry("a@b", KeyBlock("pw"))}) + Body("x"));
  decryptor.ReadHeader(sealed);
  const std::string badOutput = (m_dir / "no-dir" / "out.eml").string();
  // A missing directory fails at creating the output, naming the output path.
  EXPECT_EQ(FileFailureOf([&] { decryptor.Decrypt("a@b", "pw", badOutput); }),
            (FileFailure{errors::FileAction::kCreateFile, badOutput, ENOENT}));

  // The sealed file went away between the two steps: nothing is created.
  std::filesystem::remove(sealed);
  // Decrypt opens the sealed file again by its path, and does so before creating the output.
  EXPECT_EQ(FileFailureOf([&] { decryptor.Decrypt("a@b", "pw", Output()); }),
            (FileFailure{errors::FileAction::kOpenFile, sealed, ENOENT}));
  EXPECT_FALSE(std::filesystem::exists(Output()));
}

}  // namespace
}  // namespace qlx::container
