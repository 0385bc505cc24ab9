/*
 * Lists the view's texts for the catalog template and fills the %s placeholders of a translated
 * format with given values.
 */
#include "reader/ui/i18n/view_texts.h"

#include <QStringList>

#include "reader/ui/i18n/code_texts.h"

namespace qlx::reader::ui {

std::vector<i18n::ResourceString> ViewTexts() {
  return {kOpenLinkQuestion, kMailLinkQuestion,  kLinkNotOpened,  kCopyLinkAddress,
          kRemoteBlockedOne, kRemoteBlockedMany, kFindMatchOf,    kFindNoMatch,
          kPrintAttachments, kPrintFailed,       kExportPdfTitle, kPdfFilter};
}

QString RemoteBlockedNotice(int count) {
  // Zero or a negative count gives an empty string.
  if (count <= 0) {
    return {};
  }
  // A count of 1 picks kRemoteBlockedOne; a count of 3 picks kRemoteBlockedMany with "3" in place
  // of %s.
  return FormatText(count == 1 ? kRemoteBlockedOne : kRemoteBlockedMany, {QString::number(count)});
}

QString FormatText(const i18n::ResourceString& resource, const QStringList& values) {
  const QString format = LoadText(resource);
  QString text;
  qsizetype next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    // Values fill the %s placeholders in order; a %s with no value left stays literal, and extra
    // values are ignored.
    if (format[i] == QLatin1Char('%') && i + 1 < format.size() &&
        format[i + 1] == QLatin1Char('s') && next < values.size()) {
      // Filled in one pass, so a value holding "%s" stays as it is.
      text += values[next++];
      ++i;
    } else {
      text += format[i];
    }
  }
  return text;
}

}  // namespace qlx::reader::ui
