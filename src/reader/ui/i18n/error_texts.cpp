/*
 * Turns file-layer and container errors into text in the user's language. File errors are worded
 * from a per-action format loaded through the translator, with the path and reason converted from
 * the local 8-bit encoding to UTF-8. Container errors map by kind to a fixed translated text,
 * except the random-source kind, which keeps the exception's own message. The two list functions
 * feed the catalog template.
 */
#include "reader/ui/i18n/error_texts.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/utf.h"
#include "reader/ui/i18n/code_texts.h"

namespace qlx::reader::ui {
namespace {

// The container's own English texts serve as the resource strings, so the translated text and the
// container's message share their wording.
constexpr i18n::ResourceString kInvalidFileFormat{container::kInvalidFileFormat};
constexpr i18n::ResourceString kAddressNotFound{container::kAddressNotFound};
constexpr i18n::ResourceString kInvalidPassphrase{container::kInvalidPassphrase};

// The path and the reason come in the local 8-bit encoding; the formats are UTF-8.
std::string Utf8(std::string_view local) {
  return QString::fromLocal8Bit(local.data(), static_cast<qsizetype>(local.size()))
      .toUtf8()
      .toStdString();
}

}  // namespace

std::vector<i18n::ResourceString> FileErrorFormats() {
  std::vector<i18n::ResourceString> formats;
  for (const errors::FileAction action : errors::kFileActions) {
    // One format per entry of kFileActions, in that order.
    formats.push_back({errors::FileErrorFormat(action)});
  }
  return formats;
}

std::vector<i18n::ResourceString> ContainerErrorTexts() {
  return {kInvalidFileFormat, kAddressNotFound, kInvalidPassphrase};
}

QString FileErrorText(const errors::FileError& error) {
  const i18n::ResourceString format{errors::FileErrorFormat(error.Action())};
  const i18n::FormatArg args[] = {Utf8(error.Path()), Utf8(error.Reason())};
  // LoadResString gives UTF-16, while FormatText works on UTF-8.
  const std::string translated = platform::Utf16ToUtf8(i18n::LoadResString(format));
  try {
    // When FormatText rejects the translated format with std::invalid_argument, the same two
    // arguments go into the English format instead.
    return QString::fromStdString(i18n::FormatText(translated, args));
  } catch (const std::invalid_argument&) {
    // A translation that breaks the format must not hide the failure itself.
    return QString::fromStdString(i18n::FormatText(format.text, args));
  }
}

QString ContainerErrorText(const container::EInkvaultError& error) {
  switch (error.Kind()) {
    case container::ErrorKind::kFormat:
      return LoadText(kInvalidFileFormat);
    case container::ErrorKind::kAddressNotFound:
      return LoadText(kAddressNotFound);
    case container::ErrorKind::kPassphrase:
      return LoadText(kInvalidPassphrase);
    // The random-source kind has no translated text and falls through to error.what(), decoded
    // from the local 8-bit encoding.
    case container::ErrorKind::kRandomSource:
      break;
  }
  return QString::fromLocal8Bit(error.what());
}

}  // namespace qlx::reader::ui
