#pragma once

#include <QString>

class QWidget;

namespace qlx::reader::ui {

/// Sets the window's font face to `face` when a font of that name is installed (letter case
/// ignored), otherwise to "Arial". Size and style stay; controls with a font of their own keep it.
void ApplyPreferredFont(QWidget* window, const QString& face);

}  // namespace qlx::reader::ui
