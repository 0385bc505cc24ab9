/*
 * Picks a window's font family by checking the installed families without regard to letter case,
 * and falls back to Arial.
 */
#include "reader/ui/preferred_font.h"

#include <QFontDatabase>
#include <QWidget>

namespace qlx::reader::ui {

void ApplyPreferredFont(QWidget* window, const QString& face) {
  const QStringList families = QFontDatabase::families();
  const bool installed = families.contains(face, Qt::CaseInsensitive);
  QFont font = window->font();
  font.setFamilies({installed ? face : QStringLiteral("Arial")});
  window->setFont(font);
}

}  // namespace qlx::reader::ui
