#include "reader/ui/i18n/reader_texts.h"

#include "container/errors.h"
#include "reader/ui/i18n/code_texts.h"

namespace qlx::reader::ui {
namespace {

constexpr i18n::ResourceString kInvalidFileFormat{container::kInvalidFileFormat};
constexpr i18n::ResourceString kAddressNotFound{container::kAddressNotFound};
constexpr i18n::ResourceString kInvalidPassphrase{container::kInvalidPassphrase};

}  // namespace

std::vector<i18n::ResourceString> ReaderTexts() {
  return {kRecentFileMissing,  kRecentFilesEmpty,  kSealedFilesFilter, kAllFilesFilter,
          kEmlFilesFilter,     kSaveAsTitle,       kSaveAsUnencrypted, kSaveAsExists,
          kSaveAllTitle,       kSaveAllExisting,   kSaveAllDone,       kAboutTitle,
          kAboutText,          kLicence,           kShortcutsTitle,    kHelpTitle,
          kHelpText,           kShortcutColumn,    kCommandColumn,     kOpenWithPrompt,
          kOpenWithBadCommand, kShowAllRecipients, kInvalidFileFormat, kAddressNotFound,
          kInvalidPassphrase};
}

std::optional<QString> TranslatedContainerMessage(std::string_view message) {
  // The framing's own message lacks the period; the box would add it anyway.
  if (message == container::kInvalidFileFormat || message == container::kFramingInvalidFileFormat) {
    return LoadText(kInvalidFileFormat);
  }
  if (message == container::kAddressNotFound) {
    return LoadText(kAddressNotFound);
  }
  if (message == container::kInvalidPassphrase) {
    return LoadText(kInvalidPassphrase);
  }
  return std::nullopt;
}

}  // namespace qlx::reader::ui
