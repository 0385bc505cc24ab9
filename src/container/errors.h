#pragma once

#include <stdexcept>
#include <string>

namespace qlx::container {

// The container's general error: every failure it raises carries an English message.
class EInkvaultError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised by the stream framing when its input runs short.
class ECipherException : public EInkvaultError {
 public:
  using EInkvaultError::EInkvaultError;
};

// A file that cannot be opened, created, read or written; the message names the file.
class EFileError : public EInkvaultError {
 public:
  using EInkvaultError::EInkvaultError;
};

inline constexpr const char* kInvalidFileFormat = "Invalid file format.";
inline constexpr const char* kAddressNotFound = "E-mail address not found.";
inline constexpr const char* kInvalidPassphrase = "Invalid passphrase.";
inline constexpr const char* kFramingInvalidFileFormat = "Invalid file format";

}  // namespace qlx::container
