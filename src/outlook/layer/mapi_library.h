#pragma once

// The MAPI provider library of the process: found through the registry store, loaded with
// dlopen, and its entry points resolved by name on first use and kept until it is unloaded.

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "outlook/mapi/entry_points.h"
#include "platform/registry.h"

namespace qlx::outlook {

enum MapiLibraryMode { mlmNotLoaded = 0, mlmSimple = 1, mlmExtended = 2 };

struct MapiInitOptions {
  bool useExtendedMapi = true;
  bool multiThreadedNotifications = false;
  bool ntService = false;
};

inline constexpr const char* kLibraryAlreadyLoaded =
    "The mapi32.dll is already loaded. Please unload it first!";
inline constexpr const char* kNoMapiInterface =
    "You must specify which MAPI Interface you want to use!";
inline constexpr const char* kLibraryNotLoadable =
    "The mapi32.dll could not be loaded. Please check if a MAPI client is installed!";
inline constexpr const char* kExtendedCallInSimpleMode =
    "You are trying to execute an Extended MAPI call while Simple MAPI is used!";
inline constexpr const char* kSimpleCallInExtendedMode =
    "You are trying to execute a Simple MAPI call while Extended MAPI is used!";
inline constexpr const char* kUnloadFailed =
    "An error occurred while unloading the MAPI modules! A registered MAPI unload procedure was "
    "not found or caused an EAccessViolation!";

// The provider file the registry names: the directory of Outlook's "DLLPathEx" with the
// provider's file name when that file exists, else the bare file name for the dynamic linker.
std::filesystem::path MapiLibraryPath(const platform::Registry& registry);

// The same, with where it came from, for a load error a user can act on.
struct MapiLibraryLocation {
  std::filesystem::path file;
  std::string registered;  // the DLLPathEx value; empty when none is registered
  bool besideRegistered;   // `file` is the provider in DLLPathEx's directory
};
MapiLibraryLocation LocateMapiLibrary(const platform::Registry& registry);

class MapiLibrary {
 public:
  // How a name is looked up in a loaded library; dlsym unless a test watches the lookups.
  using SymbolLookup = std::function<void*(void* handle, const char* name)>;

  MapiLibrary();
  explicit MapiLibrary(SymbolLookup lookup);
  ~MapiLibrary();
  MapiLibrary(const MapiLibrary&) = delete;
  MapiLibrary& operator=(const MapiLibrary&) = delete;

  // The one library state of the process, unloaded at its end.
  static MapiLibrary& Process();

  // Chooses the mode from the options and the registry's ExtendedMapi, loads the library the
  // registry names and, in Extended mode, initializes MAPI.
  void Load(const platform::Registry& registry, const MapiInitOptions& options);
  // Loads `file` in `mode`; no MAPIInitialize.
  void Open(MapiLibraryMode mode, const std::filesystem::path& file);
  // MAPIUninitialize in Extended mode, frees the library, then runs the unload callbacks.
  void Unload();

  bool IsLoaded() const { return m_handle != nullptr; }
  MapiLibraryMode Mode() const { return m_mode; }
  void AddUnloadCallback(std::function<void()> callback);

  // Extended MAPI entry points; each raises EMAPI_CALL_FAILED in Simple mode or when the
  // library lacks it.
  mapi::MAPIInitializeFn* MAPIInitialize();
  mapi::MAPIUninitializeFn* MAPIUninitialize();
  mapi::MAPILogonExFn* MAPILogonEx();
  mapi::MAPIAllocateBufferFn* MAPIAllocateBuffer();
  mapi::MAPIFreeBufferFn* MAPIFreeBuffer();
  mapi::MAPIOpenFormMgrFn* MAPIOpenFormMgr();
  mapi::WrapCompressedRTFStreamFn* WrapCompressedRTFStream();
  mapi::RTFSyncFn* RTFSync();
  // Simple MAPI entry points; each raises EMAPI_CALL_FAILED in Extended mode.
  mapi::MAPILogonFn* MAPILogon();
  mapi::MAPILogoffFn* MAPILogoff();

 private:
  enum EntryPoint {
    epMAPIInitialize,
    epMAPIUninitialize,
    epMAPILogonEx,
    epMAPIAllocateBuffer,
    epMAPIFreeBuffer,
    epMAPIOpenFormMgr,
    epWrapCompressedRTFStream,
    epRTFSync,
    epMAPILogon,
    epMAPILogoff,
    epCount
  };

  // `origin` says where `file` came from; a load error names it and the loader's reason.
  void Open(MapiLibraryMode mode, const std::filesystem::path& file, const std::string& origin);
  void* Resolve(EntryPoint entryPoint);
  void Close();

  SymbolLookup m_lookup;
  void* m_handle = nullptr;
  std::filesystem::path m_file;
  MapiLibraryMode m_mode = mlmNotLoaded;
  std::array<void*, epCount> m_entryPoints{};
  std::vector<std::function<void()>> m_unloadCallbacks;
};

}  // namespace qlx::outlook
