#include "reader/ui/mapi_status.h"

namespace qlx::reader::ui {

MapiStatus ReadMapiStatus() {
  return {0, QStringLiteral("No MAPI support.")};
}

}  // namespace qlx::reader::ui
