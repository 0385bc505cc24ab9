#pragma once

// The applications GIO knows for a file's type. Kept apart from Qt: GLib's headers and Qt's
// keywords do not mix.

#include <string>
#include <vector>

namespace qlx::reader::ui::detail {

struct DesktopApp {
  std::string id;        // desktop file id, e.g. "org.gnome.eog.desktop"
  std::string name;      // display name
  std::string iconName;  // a theme icon name, may be empty
};

/// The applications GIO recommends for the type of the file at `path`, then the others that
/// declare the type, without repeats.
std::vector<DesktopApp> AppsForFile(const std::string& path);

/// Starts the application with the file; false when GIO cannot start it, with GIO's reason
/// in `error` when given.
bool LaunchApp(const std::string& id, const std::string& path, std::string* error = nullptr);

}  // namespace qlx::reader::ui::detail
