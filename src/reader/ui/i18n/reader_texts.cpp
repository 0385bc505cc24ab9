/*
 * Lists every reader text for the catalog template in declaration order; a text declared in the
 * header reaches the template only once it is listed here.
 */
#include "reader/ui/i18n/reader_texts.h"

namespace qlx::reader::ui {

std::vector<i18n::ResourceString> ReaderTexts() {
  return {kRecentFileMissing,  kRecentFilesEmpty, kSealedFilesFilter, kAllFilesFilter,
          kEmlFilesFilter,     kSaveAsTitle,      kSaveAsUnencrypted, kSaveAsExists,
          kSaveAllTitle,       kSaveAllExisting,  kSaveAllDone,       kAboutTitle,
          kAboutText,          kLicence,          kShortcutsTitle,    kHelpTitle,
          kHelpText,           kShortcutColumn,   kCommandColumn,     kOpenWithPrompt,
          kOpenWithBadCommand, kShowAllRecipients};
}

}  // namespace qlx::reader::ui
