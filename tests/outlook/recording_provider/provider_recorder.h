#pragma once

// For test programs: loads the recording provider with a handle of the test's own (so the
// recorder stays while the loader under test loads and frees the library) and reaches its
// recorder, cleared, and its exported functions.

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "recorder.h"

namespace qlx::outlook::testing {

#ifdef QLX_RECORDING_PROVIDER_DIR
// The provider that exports every entry point, and the one with only MAPIInitialize and
// MAPIUninitialize.
inline std::filesystem::path FullProvider() {
  return std::filesystem::path(QLX_RECORDING_PROVIDER_DIR) / "full" / "libmapi32.so";
}
inline std::filesystem::path PartialProvider() {
  return std::filesystem::path(QLX_RECORDING_PROVIDER_DIR) / "partial" / "libmapi32.so";
}
#endif

class ProviderRecorder {
 public:
  explicit ProviderRecorder(const std::filesystem::path& provider)
      : m_handle(::dlopen(provider.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (m_handle == nullptr) {
      throw std::runtime_error(::dlerror());
    }
    auto* get = reinterpret_cast<Recorder* (*)()>(::dlsym(m_handle, "RecordingProviderRecorder"));
    if (get == nullptr) {
      ::dlclose(m_handle);
      throw std::runtime_error("not the recording provider: " + provider.string());
    }
    m_recorder = get();
    m_recorder->Clear();
  }
  ~ProviderRecorder() { ::dlclose(m_handle); }
  ProviderRecorder(const ProviderRecorder&) = delete;
  ProviderRecorder& operator=(const ProviderRecorder&) = delete;

  Recorder* operator->() const { return m_recorder; }
  Recorder& operator*() const { return *m_recorder; }

  // An exported function, e.g. Function<mapi::MAPILogonExFn>("MAPILogonEx").
  template <typename Fn>
  Fn* Function(const char* name) const {
    auto* function = reinterpret_cast<Fn*>(::dlsym(m_handle, name));
    if (function == nullptr) {
      throw std::runtime_error(std::string("the provider lacks ") + name);
    }
    return function;
  }

 private:
  void* m_handle;
  Recorder* m_recorder = nullptr;
};

}  // namespace qlx::outlook::testing
