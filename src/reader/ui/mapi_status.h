#pragma once

// What the main window learns of the mail client at creation: the MAPI support level and the
// status text for it. Mail client detection replaces the answer of ReadMapiStatus.

#include <QString>
#include <cstdint>

namespace qlx::reader::ui {

struct MapiStatus {
  std::uint8_t level = 0;  // MapiSupportLevel: none 0, simple 1, extended 2
  QString statusText;
};

/// The level and its status text. Without mail client detection the reader has no MAPI
/// support, and says so.
MapiStatus ReadMapiStatus();

}  // namespace qlx::reader::ui
