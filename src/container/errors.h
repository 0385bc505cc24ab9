#pragma once

#include <stdexcept>
#include <string>

namespace qlx::container {

inline constexpr const char* kInvalidFileFormat = "Invalid file format.";
inline constexpr const char* kAddressNotFound = "E-mail address not found.";
inline constexpr const char* kInvalidPassphrase = "Invalid passphrase.";
// The stream framing words a short input without the period.
inline constexpr const char* kFramingInvalidFileFormat = "Invalid file format";

// What went wrong, for code that reacts to a failure or words it in another language.
enum class ErrorKind {
  kFormat,           // not a sealed file, or a damaged one
  kPassphrase,       // the passphrase does not open the address's key
  kAddressNotFound,  // the address is not among the recipients
  kRandomSource,     // the system gave no random bytes (sealing only)
};

// The container's general error: every failure it raises (file errors aside) has a kind and an
// English message.
class EInkvaultError : public std::runtime_error {
 public:
  // The kind's own message.
  explicit EInkvaultError(ErrorKind kind) : EInkvaultError(kind, MessageOf(kind)) {}
  EInkvaultError(ErrorKind kind, const std::string& message)
      : std::runtime_error(message), m_kind(kind) {}

  ErrorKind Kind() const noexcept { return m_kind; }

 private:
  static const char* MessageOf(ErrorKind kind) {
    switch (kind) {
      case ErrorKind::kPassphrase:
        return kInvalidPassphrase;
      case ErrorKind::kAddressNotFound:
        return kAddressNotFound;
      case ErrorKind::kRandomSource:
        return "Cannot read random bytes.";
      case ErrorKind::kFormat:
        break;
    }
    return kInvalidFileFormat;
  }

  ErrorKind m_kind;
};

// Raised by the stream framing when its input runs short: a format error in the framing's words.
class ECipherException : public EInkvaultError {
 public:
  ECipherException() : EInkvaultError(ErrorKind::kFormat, kFramingInvalidFileFormat) {}
};

}  // namespace qlx::container
