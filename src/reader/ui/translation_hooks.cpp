#include "reader/ui/translation_hooks.h"

namespace qlx::reader::ui {

void TranslateWindow(QWidget* /*window*/) {
  // The English texts are the source texts of every catalog: with no catalog wired in yet,
  // translating leaves them as they are.
}

}  // namespace qlx::reader::ui
