/*
 * Loads the MAPI provider library that the registry names, runs it in Simple or Extended mode, and
 * looks up its entry points by name. Load picks the mode, finds the file with LocateMapiLibrary
 * and opens it, then calls MAPIInitialize in Extended mode. Unload calls MAPIUninitialize in
 * Extended mode, closes the handle and only then runs the registered unload callbacks. Resolve
 * caches each symbol it finds in m_entryPoints, and Close clears that cache so a later load looks
 * every symbol up again. Process hands out one static instance, whose destructor unloads it at
 * process end.
 */
#include "outlook/layer/mapi_library.h"

#include <dlfcn.h>

#include <system_error>

#include "outlook/detect/mapi_info.h"
#include "outlook/detect/mapi_support.h"
#include "outlook/layer/current_directory.h"
#include "outlook/layer/errors.h"
#include "outlook/mapi/flags.h"

namespace qlx::outlook {

namespace {

// Each row of kEntryPoints must sit at the position of the EntryPoint enumerator of the same name,
// because Resolve and Unload index the table with it. `extended` true means only Extended mode may
// call the function; false means only Simple mode may.
struct EntryPointInfo {
  const char* name;
  bool extended;
};

// Every entry point goes by its plain name ("WrapCompressedRTFStream", "RTFSync"), without a
// calling-convention suffix.
constexpr EntryPointInfo kEntryPoints[] = {
    {"MAPIInitialize", true},
    {"MAPIUninitialize", true},
    {"MAPILogonEx", true},
    {"MAPIAllocateBuffer", true},
    {"MAPIFreeBuffer", true},
    {"MAPIOpenFormMgr", true},
    {"WrapCompressedRTFStream", true},
    {"RTFSync", true},
    {"MAPILogon", false},
    {"MAPILogoff", false},
};

[[noreturn]] void RaiseLoadError(const std::string& message) {
  throw EViDuroException(message, mapi::E_FAIL);
}

// Calls in the wrong mode and missing exports raise EMAPI_CALL_FAILED, while load problems raise
// the general EViDuroException.
[[noreturn]] void RaiseCallFailed(const std::string& message) {
  throw EMAPI_CALL_FAILED(message, mapi::E_FAIL);
}

}  // namespace

MapiLibraryLocation LocateMapiLibrary(const platform::Registry& registry) {
  // Starts as the bare provider file name, which is what is returned when the key is missing or no
  // provider sits beside DLLPathEx.
  MapiLibraryLocation location{mapi::kProviderFileName, {}, false};
  const auto key = registry.OpenKey(platform::RegistryRoot::LocalMachine, kOutlookClientKey);
  if (!key) {
    return location;
  }
  location.registered = key->ReadString("DLLPathEx").value_or(std::string());
  // The directory keeps its trailing '/': "/opt/x/lib/mapi.so" gives "/opt/x/lib/" plus the
  // provider name. A value with no '/' gives an empty directory, so the check looks for the bare
  // name relative to the current directory.
  const std::size_t delimiter = location.registered.find_last_of('/');
  const std::string directory =
      delimiter == std::string::npos ? std::string() : location.registered.substr(0, delimiter + 1);
  const std::filesystem::path candidate = directory + mapi::kProviderFileName;
  // With the error_code overload, a file that cannot be examined counts as absent instead of
  // throwing.
  std::error_code error;
  if (std::filesystem::is_regular_file(candidate, error)) {
    location.file = candidate;
    location.besideRegistered = true;
  }
  return location;
}

std::filesystem::path MapiLibraryPath(const platform::Registry& registry) {
  return LocateMapiLibrary(registry).file;
}

MapiLibrary::MapiLibrary()
    : MapiLibrary([](void* handle, const char* name) { return ::dlsym(handle, name); }) {}

MapiLibrary::MapiLibrary(SymbolLookup lookup) : m_lookup(std::move(lookup)) {}

// Unload throws when an unload callback fails, and an exception leaving a destructor would
// terminate the program.
MapiLibrary::~MapiLibrary() {
  try {
    Unload();
  } catch (...) {
    // Nothing can report a failure at the end of the process.
  }
}

MapiLibrary& MapiLibrary::Process() {
  // Built on first call and destroyed at process exit, which unloads the library through the
  // destructor.
  static MapiLibrary library;
  return library;
}

void MapiLibrary::Load(const platform::Registry& registry, const MapiInitOptions& options) {
  TViDuroInfo info;
  ReadMapiInfo(registry, info);
  // Extended mode needs both the caller's wish and the registry's ExtendedMapi; anything else
  // falls back to Simple.
  const MapiLibraryMode mode =
      options.useExtendedMapi && info.ExtendedMapi ? mlmExtended : mlmSimple;
  const MapiLibraryLocation location = LocateMapiLibrary(registry);
  std::string origin;
  if (location.registered.empty()) {
    origin =
        "No DLLPathEx is registered, so the system's " + location.file.string() + " was tried.";
  } else if (location.besideRegistered) {
    origin = "DLLPathEx names " + location.registered + ".";
  } else {
    origin = "DLLPathEx names " + location.registered + ", but there is no " +
             mapi::kProviderFileName + " beside it, so the system's was tried.";
  }
  Open(mode, location.file, origin);
  // Simple mode has no MAPIInitialize step.
  if (mode != mlmExtended) {
    return;
  }
  mapi::MAPIINIT_0 init;
  init.ulVersion = mapi::MAPI_INIT_VERSION;
  if (options.multiThreadedNotifications) {
    init.ulFlags |= mapi::MAPI_MULTITHREAD_NOTIFICATIONS;
  }
  if (options.ntService) {
    init.ulFlags |= mapi::MAPI_NT_SERVICE;
  }
  // The init record is passed only when it carries a flag; otherwise MAPIInitialize gets nullptr.
  const bool withRecord = options.multiThreadedNotifications || options.ntService;
  // A failure leaves the library loaded.
  RaiseInitializeError(MAPIInitialize()(withRecord ? &init : nullptr));
}

void MapiLibrary::Open(MapiLibraryMode mode, const std::filesystem::path& file) {
  Open(mode, file, std::string());
}

void MapiLibrary::Open(MapiLibraryMode mode, const std::filesystem::path& file,
                       const std::string& origin) {
  // Raises while a library is loaded, so Unload must come before a second Open.
  if (IsLoaded()) {
    RaiseLoadError(kLibraryAlreadyLoaded);
  }
  if (mode == mlmNotLoaded) {
    RaiseLoadError(kNoMapiInterface);
  }
  void* handle = nullptr;
  std::string reason;
  {
    CurrentDirectoryKeeper keeper;
    handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      // dlerror is read right after the failed dlopen and before the keeper's scope ends.
      const char* loader = ::dlerror();
      reason = loader != nullptr ? loader : file.string() + ": the loader gave no reason";
    }
  }
  if (handle == nullptr) {
    // Where the library was looked for and why the loader refused it (missing, not a shared
    // library, built for another machine, lacking what it needs).
    std::string message = kLibraryNotLoadable;
    if (!origin.empty()) {
      message.append("\r\n").append(origin);
    }
    // The message lines, joined by "\r\n", are kLibraryNotLoadable, then the origin when one is
    // given, then the loader's reason.
    message.append("\r\n").append(reason);
    throw EViDuroException(message, mapi::E_FAIL);
  }
  // State changes only after a successful dlopen, so a failed Open leaves the object unloaded.
  m_handle = handle;
  m_mode = mode;
  m_file = file;
}

void MapiLibrary::Unload() {
  if (!IsLoaded()) {
    return;
  }
  if (m_mode == mlmExtended) {
    // This looks the symbol up directly, without Resolve's cache or mode checks, and calls it
    // before Close because the function's code lives in the library.
    if (void* uninitialize = m_lookup(m_handle, kEntryPoints[epMAPIUninitialize].name)) {
      reinterpret_cast<mapi::MAPIUninitializeFn*>(uninitialize)();
    }
  }
  // Callbacks run after Close, so IsLoaded() is already false while they run.
  Close();
  bool failed = false;
  // Every callback runs even when an earlier one throws, and one kUnloadFailed reports them all
  // afterwards. The list is never cleared, so the same callbacks run again at every later Unload.
  for (const auto& callback : m_unloadCallbacks) {
    try {
      callback();
    } catch (...) {
      failed = true;
    }
  }
  if (failed) {
    throw EViDuroException(kUnloadFailed, mapi::E_FAIL);
  }
}

void MapiLibrary::Close() {
  ::dlclose(m_handle);
  m_handle = nullptr;
  m_file.clear();
  m_mode = mlmNotLoaded;
  // Cached pointers would point into the freed library, so they are cleared.
  m_entryPoints.fill(nullptr);
}

void MapiLibrary::AddUnloadCallback(std::function<void()> callback) {
  m_unloadCallbacks.push_back(std::move(callback));
}

void* MapiLibrary::Resolve(EntryPoint entryPoint) {
  const EntryPointInfo& info = kEntryPoints[entryPoint];
  // The mode is checked before the cache: MAPILogon in Extended mode raises
  // kSimpleCallInExtendedMode even if it was resolved earlier. With nothing loaded, neither check
  // fires and the missing-export error below is raised.
  if (info.extended && m_mode == mlmSimple) {
    RaiseCallFailed(kExtendedCallInSimpleMode);
  }
  if (!info.extended && m_mode == mlmExtended) {
    RaiseCallFailed(kSimpleCallInExtendedMode);
  }
  void*& slot = m_entryPoints[entryPoint];
  // A failed lookup leaves the slot null, so the next call tries the lookup again.
  if (slot == nullptr && IsLoaded()) {
    slot = m_lookup(m_handle, info.name);
  }
  if (slot == nullptr) {
    // A library that loads but lacks the function (or is no MAPI provider): say which file.
    RaiseCallFailed(std::string("The loaded MAPI library does not support \"") + info.name +
                    "\"!\r\n" + m_file.string() + " does not export it.");
  }
  return slot;
}

// For example, QLX_ENTRY_POINT(RTFSync) defines MapiLibrary::RTFSync(), which casts
// Resolve(epRTFSync) to mapi::RTFSyncFn*.
#define QLX_ENTRY_POINT(NAME)                                    \
  mapi::NAME##Fn* MapiLibrary::NAME() {                          \
    return reinterpret_cast<mapi::NAME##Fn*>(Resolve(ep##NAME)); \
  }
QLX_ENTRY_POINT(MAPIInitialize)
QLX_ENTRY_POINT(MAPIUninitialize)
QLX_ENTRY_POINT(MAPILogonEx)
QLX_ENTRY_POINT(MAPIAllocateBuffer)
QLX_ENTRY_POINT(MAPIFreeBuffer)
QLX_ENTRY_POINT(MAPIOpenFormMgr)
QLX_ENTRY_POINT(WrapCompressedRTFStream)
QLX_ENTRY_POINT(RTFSync)
QLX_ENTRY_POINT(MAPILogon)
QLX_ENTRY_POINT(MAPILogoff)
#undef QLX_ENTRY_POINT

}  // namespace qlx::outlook
