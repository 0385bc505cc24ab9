#pragma once

// The walk over a Qt window's texts that window translation makes: breadth first over the
// objects a window owns, the objects its object-valued properties hold and the items of its
// item views, each object once, every writable text property unless ignored.

#include <QString>
#include <functional>

class QObject;

namespace qlx::i18n {
class Translator;
}

namespace qlx::reader::ui {

/// The marker child that says a window has been translated.
inline constexpr char kTranslatedMarkerName[] = "TranslatedMarker";

/// Whether `object` has a marker child of its own.
bool HasTranslatedMarker(const QObject* object);

/// Receives each non-empty text met on the walk and returns the text to store; a property is
/// written only when the returned text differs.
using TextChange = std::function<QString(const QString& text)>;

/// Walks `root` and everything reachable from it. Objects other than `root` that carry a
/// marker are not entered. `rules` answers which classes and properties are left alone.
void WalkWindowTexts(QObject* root, const i18n::Translator& rules, const TextChange& change);

}  // namespace qlx::reader::ui
