#pragma once

// The messages of the file layer and the container in the user's language, worded from the
// error's kind and arguments. Their English texts are resource strings, so they pass through
// the translator like the texts of the windows.

#include <QString>
#include <vector>

#include "container/errors.h"
#include "errors/file_error.h"
#include "i18n/resource_strings.h"

namespace qlx::reader::ui {

/// The formats of the file errors: "Cannot <action> \"%s\". %s" with the path and the
/// system's reason, for the catalog template.
std::vector<i18n::ResourceString> FileErrorFormats();

/// The container's messages that are translated, for the catalog template.
std::vector<i18n::ResourceString> ContainerErrorTexts();

/// The file error's message from its translated format. The format is translated only on the
/// translator's creating thread; a translation that breaks the format gives the English text.
QString FileErrorText(const errors::FileError& error);

/// The container error's message by its kind ("Invalid passphrase." and the like); both
/// wordings of a format error read as the one with the period. The random source's message
/// stays as it is.
QString ContainerErrorText(const container::EInkvaultError& error);

}  // namespace qlx::reader::ui
