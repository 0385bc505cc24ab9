#pragma once

// Translation of a Qt window's texts through a translator, and the list of those texts from
// which the catalog template is made.

#include <QString>
#include <QStringList>
#include <string_view>

class QObject;

namespace qlx::i18n {
class Translator;
}

namespace qlx::reader::ui {

/// Translates the texts of `window` and of everything reachable from it in place, once: a
/// "TranslatedMarker" child is added first, and a window that has one is left alone.
void TranslateWindow(QObject* window, i18n::Translator& translator);

/// The texts TranslateWindow would send to the translator, each once, in walk order; the
/// window is not changed.
QStringList CollectWindowTexts(QObject* window, const i18n::Translator& rules);

/// A text through the translator, with the LF line ends Qt uses.
QString TranslateText(i18n::Translator& translator, const QString& text);

/// The exclusions every window translation needs in Qt: style sheets are code, and the web
/// view's texts are the page's, never the program's.
void AddQtIgnores(i18n::Translator& translator);

}  // namespace qlx::reader::ui
