#pragma once

// Where the windows hand themselves to translation. Translation is wired in by the
// translator's own work; until then the windows keep their English texts.

class QWidget;

namespace qlx::reader::ui {

/// Translates the captions, hints and other texts of a window and its children with the
/// default text domain.
void TranslateWindow(QWidget* window);

}  // namespace qlx::reader::ui
