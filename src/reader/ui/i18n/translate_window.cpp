/*
 * Translates a window's texts in place, or collects them for the catalog, through WalkWindowTexts
 * with the same translator rules. TranslateWindow's callback returns the translation.
 * CollectWindowTexts' callback returns each text unchanged and records it. AddQtIgnores keeps
 * style sheets, text-control documents and web views out of both walks.
 */
#include "reader/ui/i18n/translate_window.h"

#include <QObject>
#include <QSet>

#include "i18n/translator.h"
#include "reader/ui/i18n/window_walker.h"
#include "reader/ui/qt_text.h"

namespace qlx::reader::ui {

void TranslateWindow(QObject* window, i18n::Translator& translator) {
  if (HasTranslatedMarker(window)) {
    return;
  }
  // The marker is a child of the window and is destroyed with it, so a newly created window is
  // translated again.
  auto* marker = new QObject(window);
  marker->setObjectName(QLatin1String(kTranslatedMarkerName));
  WalkWindowTexts(window, translator,
                  [&translator](const QString& text) { return TranslateText(translator, text); });
}

QStringList CollectWindowTexts(QObject* window, const i18n::Translator& rules) {
  QStringList texts;
  QSet<QString> seen;
  // Returning the text unchanged leaves every property as it was; seen drops repeats while texts
  // keeps the first-seen order.
  WalkWindowTexts(window, rules, [&texts, &seen](const QString& text) {
    if (!seen.contains(text)) {
      seen.insert(text);
      texts.append(text);
    }
    return text;
  });
  return texts;
}

QString TranslateText(i18n::Translator& translator, const QString& text) {
  QString translated = ToQString(translator.Translate(ToU16(text)));
  // CRLF becomes LF, as in LoadText, so walked texts and code texts end lines the same way.
  translated.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return translated;
}

void AddQtIgnores(i18n::Translator& translator) {
  translator.GlobalIgnoreClassProperty("QWidget", "styleSheet");
  // The document behind a text widget: its texts are the widget's own, already visited.
  translator.GlobalIgnoreClass("QWidgetTextControl");
  translator.GlobalIgnoreClass("QWebEngineView");
}

}  // namespace qlx::reader::ui
