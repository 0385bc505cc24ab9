#pragma once

// What the main window learns of the mail client at creation: the MAPI support level and the
// status text for it, from the machine's registry file.

#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "outlook/detect/mapi_info.h"
#include "platform/registry.h"

namespace qlx::reader::ui {

struct MapiStatus {
  std::uint8_t level = 0;  // MapiSupportLevel: none 0, simple 1, extended 2
  QString statusText;
  outlook::TViDuroInfo info;  // what detection read, kept by the window as MapiInfo
};

/// The level and its status text for what detection read.
MapiStatus MapiStatusFor(const outlook::TViDuroInfo& info);

/// Detection from the registry store: the machine file, unless one has been put in place.
MapiStatus ReadMapiStatus();

/// The registry files detection reads, which the Outlook session reads too.
platform::RegistryPaths MapiRegistryPaths();

/// Makes every later ReadMapiStatus read this machine registry file (nothing: the default
/// again), so tests can describe a machine in a temporary directory.
void SetMachineRegistryFile(std::optional<std::filesystem::path> path);

}  // namespace qlx::reader::ui
