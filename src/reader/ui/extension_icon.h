#pragma once

#include <QIcon>
#include <QString>

namespace qlx::reader::ui {

/// The desktop's icon for files with the extension `ext` (with its dot, may be empty), from the
/// MIME database and the icon theme; a generic file icon when the theme has none.
QIcon ExtensionIcon(const QString& ext);

}  // namespace qlx::reader::ui
