#pragma once

// Where the windows hand themselves to the translator of the process. Before it is made
// (tests that build a window alone) the windows keep their English texts.

class QWidget;

namespace qlx::reader::ui {

/// Translates the captions, hints and other texts of a window and its children with the
/// default text domain, once per window. A catalog that cannot be read is reported in the
/// top-level error display; the window then stays English, as every later one does.
void TranslateWindow(QWidget* window);

/// Leaves the property of the class and of its subclasses alone in every later translation.
void GlobalIgnoreClassProperty(const char* className, const char* propertyName);

}  // namespace qlx::reader::ui
