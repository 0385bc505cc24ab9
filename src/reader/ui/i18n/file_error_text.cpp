#include "reader/ui/i18n/file_error_text.h"

#include <stdexcept>
#include <string>

#include "platform/utf.h"

namespace qlx::reader::ui {
namespace {

constexpr i18n::ResourceString kFormats[] = {
    {"Cannot create file \"%s\". %s"}, {"Cannot open file \"%s\". %s"},
    {"Cannot read file \"%s\". %s"},   {"Cannot write file \"%s\". %s"},
    {"Cannot delete file \"%s\". %s"}, {"Cannot create directory \"%s\". %s"},
};

// The path and the reason sit between the format's text; the reason, the system's own
// sentence, never holds the separator, so the last one ends the path.
constexpr std::string_view kPathEnd = "\". ";

std::string Utf8(std::string_view local) {
  return QString::fromLocal8Bit(local.data(), static_cast<qsizetype>(local.size()))
      .toUtf8()
      .toStdString();
}

}  // namespace

std::span<const i18n::ResourceString> FileErrorFormats() {
  return kFormats;
}

std::optional<QString> TranslatedFileErrorMessage(std::string_view message) {
  for (const i18n::ResourceString& format : kFormats) {
    const std::string_view prefix = format.text.substr(0, format.text.find("%s"));
    if (!message.starts_with(prefix)) {
      continue;
    }
    const std::string_view rest = message.substr(prefix.size());
    const std::size_t end = rest.rfind(kPathEnd);
    if (end == std::string_view::npos) {
      return std::nullopt;
    }
    const i18n::FormatArg args[] = {Utf8(rest.substr(0, end)),
                                    Utf8(rest.substr(end + kPathEnd.size()))};
    const std::string translated = platform::Utf16ToUtf8(i18n::LoadResString(format));
    try {
      return QString::fromStdString(i18n::FormatText(translated, args));
    } catch (const std::invalid_argument&) {
      // A translation that breaks the format must not hide the failure itself.
      return QString::fromStdString(i18n::FormatText(format.text, args));
    }
  }
  return std::nullopt;
}

}  // namespace qlx::reader::ui
