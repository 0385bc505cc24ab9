#pragma once

// Owning pointers for GMime's reference-counted objects and GLib's allocations.

#include <glib-object.h>

#include <memory>

namespace qlx::providers::maildir {

struct GObjectRelease {
  void operator()(void* object) const {
    if (object != nullptr) {
      g_object_unref(object);
    }
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectRelease>;

struct GFree {
  void operator()(void* memory) const { g_free(memory); }
};
using GString8 = std::unique_ptr<char, GFree>;

}  // namespace qlx::providers::maildir
