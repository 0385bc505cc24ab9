#pragma once

// File names taken from a message, made fit to be one file directly inside a directory.

#include <string>
#include <string_view>

namespace qlx::reader {

/// Longest name SafeFileName gives, in bytes: room is left below the file system's 255 for
/// a number and a temporary suffix.
inline constexpr std::size_t kMaxSafeNameBytes = 200;

/// One harmless path component: "/", "\", ":", NUL and control characters become "_",
/// leading dots are dropped, and a longer name is cut to kMaxSafeNameBytes keeping a short
/// extension. Empty when nothing is left.
std::string SafeFileName(std::string_view name);

/// The name with "-n" before its extension: ("logo.png", 2) gives "logo-2.png".
std::string NumberedName(std::string_view name, int number);

/// The extension of a file name with its dot: the text from the last "." on; empty when
/// there is none.
std::string FileExtension(std::string_view name);

/// A file-name extension with its dot for a media type ("IMAGE", "PNG" gives ".png");
/// ".bin" for types without a customary one.
std::string ExtensionForMediaType(std::string_view primaryType, std::string_view subType);

}  // namespace qlx::reader
