/*
 * Lists and launches the desktop applications for a file through GIO. AppsForFile guesses a
 * content type from the file name alone. It collects the applications recommended for that type,
 * then all of them, and AppendApps drops any id it has already seen. LaunchApp starts one
 * application by desktop id with the file as its only argument and reports GIO's error text on
 * failure.
 */
#include "reader/ui/shell/gio_apps.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>

namespace qlx::reader::ui::detail {
namespace {

// Deleters that let unique_ptr drop a GObject reference or free GLib-allocated memory.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};

void AppendApps(GList* list, std::vector<DesktopApp>& apps) {
  for (GList* item = list; item != nullptr; item = item->next) {
    auto* info = static_cast<GAppInfo*>(item->data);
    const char* id = g_app_info_get_id(info);
    // An application without an id has nothing LaunchApp could use and is left out.
    if (id == nullptr) {
      continue;
    }
    bool known = false;
    // The first occurrence wins, so recommended applications stay ahead of the others in the
    // result.
    for (const DesktopApp& app : apps) {
      known = known || app.id == id;
    }
    if (known) {
      continue;
    }
    DesktopApp app;
    app.id = id;
    app.name = g_app_info_get_display_name(info) ? g_app_info_get_display_name(info) : id;
    // Only a themed icon gives a name, and its first name is used; other icons leave iconName
    // unset.
    if (GIcon* icon = g_app_info_get_icon(info); icon != nullptr && G_IS_THEMED_ICON(icon)) {
      const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
      if (names != nullptr && names[0] != nullptr) {
        app.iconName = names[0];
      }
    }
    apps.push_back(std::move(app));
  }
  // The list and the reference held by each item are released here, so this function owns the list
  // it is given.
  g_list_free_full(list, g_object_unref);
}

}  // namespace

std::vector<DesktopApp> AppsForFile(const std::string& path) {
  std::vector<DesktopApp> apps;
  gboolean uncertain = FALSE;
  std::unique_ptr<gchar, GFree> type(g_content_type_guess(path.c_str(), nullptr, 0, &uncertain));
  if (!type) {
    return apps;
  }
  AppendApps(g_app_info_get_recommended_for_type(type.get()), apps);
  AppendApps(g_app_info_get_all_for_type(type.get()), apps);
  return apps;
}

bool LaunchApp(const std::string& id, const std::string& path, std::string* error) {
  std::unique_ptr<GDesktopAppInfo, GObjectUnref> info(g_desktop_app_info_new(id.c_str()));
  if (!info) {
    if (error != nullptr) {
      *error = id + ": no such application";
    }
    return false;
  }
  std::unique_ptr<GFile, GObjectUnref> file(g_file_new_for_path(path.c_str()));
  // The file list is a single GList node on the stack holding the file.
  GList files{file.get(), nullptr, nullptr};
  GError* failure = nullptr;
  if (g_app_info_launch(G_APP_INFO(info.get()), &files, nullptr, &failure) != FALSE) {
    return true;
  }
  // The error text is GIO's message, or the id when no error was set.
  if (error != nullptr) {
    *error = failure != nullptr ? failure->message : id;
  }
  if (failure != nullptr) {
    g_error_free(failure);
  }
  return false;
}

}  // namespace qlx::reader::ui::detail
