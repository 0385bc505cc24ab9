/*
 * Reads MAPI support from the registry store and turns it into a level with its status text.
 * MapiRegistryPaths starts from the default paths and puts the override file, when set by
 * SetMachineRegistryFile, in place of the machine file; ReadMapiStatus loads those paths.
 */
#include "reader/ui/mapi_status.h"

#include <mutex>

#include "outlook/detect/mapi_support.h"
#include "platform/registry.h"

namespace qlx::reader::ui {
namespace {

// Guards the override for every read and write.
std::mutex g_machineFileLock;
std::optional<std::filesystem::path> g_machineFile;

}  // namespace

platform::RegistryPaths MapiRegistryPaths() {
  platform::RegistryPaths paths = platform::RegistryPaths::Default();
  std::lock_guard lock(g_machineFileLock);
  if (g_machineFile) {
    paths.machine = *g_machineFile;
  }
  return paths;
}

MapiStatus MapiStatusFor(const outlook::TViDuroInfo& info) {
  const outlook::MapiSupportLevel level = outlook::SupportLevel(info);
  return {level, QString::fromStdString(outlook::MapiStatusText(level, info)), info};
}

MapiStatus ReadMapiStatus() {
  outlook::TViDuroInfo info;
  outlook::ReadMapiInfo(platform::Registry::Load(MapiRegistryPaths()), info);
  return MapiStatusFor(info);
}

void SetMachineRegistryFile(std::optional<std::filesystem::path> path) {
  std::lock_guard lock(g_machineFileLock);
  g_machineFile = std::move(path);
}

}  // namespace qlx::reader::ui
