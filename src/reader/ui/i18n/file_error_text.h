#pragma once

// The file layer's messages in the user's language. Their formats are resource strings, so
// they pass through the translator like the texts of the windows.

#include <QString>
#include <optional>
#include <span>
#include <string_view>

#include "i18n/resource_strings.h"

namespace qlx::reader::ui {

/// The formats of the file layer's messages: "Cannot <action> \"%s\". %s" with the path and
/// the system's reason.
std::span<const i18n::ResourceString> FileErrorFormats();

/// A message of the file layer (local 8-bit text) rebuilt from its translated format; the
/// format is translated only on the translator's creating thread. Nothing for a message the
/// file layer did not make.
std::optional<QString> TranslatedFileErrorMessage(std::string_view message);

}  // namespace qlx::reader::ui
