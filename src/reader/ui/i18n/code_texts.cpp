/*
 * Loads translated resource strings for texts built in code and gathers all of them for the
 * catalog template. The order is this file's eleven texts, then the file error formats, the reader
 * texts, the container error texts and the view texts.
 */
#include "reader/ui/i18n/code_texts.h"

#include "reader/ui/i18n/error_texts.h"
#include "reader/ui/i18n/reader_texts.h"
#include "reader/ui/i18n/view_texts.h"
#include "reader/ui/qt_text.h"

namespace qlx::reader::ui {

QString LoadText(const i18n::ResourceString& resource) {
  QString text = ToQString(i18n::LoadResString(resource));
  // CRLF becomes LF, so a catalog written with Windows line ends shows no stray carriage returns
  // in Qt labels.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

// The lists are appended as they are; a text in two lists appears twice.
std::vector<i18n::ResourceString> CodeTexts() {
  std::vector<i18n::ResourceString> texts{kNavigationDisabled,  kMessageIncomplete, kUsageText,
                                          kOnlyFirstFileOpened, kUnknownOption,     kNoApplication,
                                          kLaunchSyntaxError,   kLaunchFileMissing, kLaunchNoTool,
                                          kLaunchActionFailed,  kProgramNotStarted};
  for (const i18n::ResourceString& format : FileErrorFormats()) {
    texts.push_back(format);
  }
  for (const i18n::ResourceString& text : ReaderTexts()) {
    texts.push_back(text);
  }
  for (const i18n::ResourceString& text : ContainerErrorTexts()) {
    texts.push_back(text);
  }
  for (const i18n::ResourceString& text : ViewTexts()) {
    texts.push_back(text);
  }
  return texts;
}

}  // namespace qlx::reader::ui
