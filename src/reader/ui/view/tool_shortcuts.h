#pragma once

// The keys of the message view's tools: the platform's standard keys where it has them, the
// usual ones otherwise.

class QWidget;

namespace qlx::reader::ui {

/// Gives actPrint, actFind, actFindNext, actFindPrevious, actZoomIn, actZoomOut and
/// actZoomReset of `window` their keys.
void ApplyToolShortcuts(QWidget* window);

}  // namespace qlx::reader::ui
