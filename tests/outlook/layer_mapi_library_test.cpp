/*
 * Exercises the MAPI library loader against the recording provider, in a full build and a partial
 * build that lacks some exports. The tests cover choosing the library path from a scratch
 * registry, picking Simple or Extended mode and the matching initialize and uninitialize calls,
 * and the wording of load, mode and missing-export errors. They also show that entry points are
 * resolved lazily and cached until unload, and in what order unload callbacks run. Each recorder
 * check first clears the recorder, so its call list holds only the calls of that step.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "outlook/layer/errors.h"
#include "outlook/layer/mapi_library.h"
#include "recording_provider/recorder.h"

namespace qlx::outlook {
namespace {

namespace fs = std::filesystem;

// Set at build time; the two provider builds sit in its "full" and "partial" subdirectories.
const fs::path kProviderDir = QLX_RECORDING_PROVIDER_DIR;
const fs::path kFullProvider = kProviderDir / "full" / "libmapi32.so";
const fs::path kPartialProvider = kProviderDir / "partial" / "libmapi32.so";

// A scratch directory with a machine registry file.
class ScratchRegistry {
 public:
  // mkdtemp replaces the trailing XXXXXX in place, so the pattern string becomes the created
  // directory's path.
  ScratchRegistry() {
    std::string pattern = (fs::temp_directory_path() / "qlx-mapi-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed");
    }
    m_dir = pattern;
  }
  ~ScratchRegistry() {
    // The error_code overload keeps the destructor from throwing if the removal fails.
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  const fs::path& Dir() const { return m_dir; }

  // Outlook's key with "DLLPathEx" naming a file in `directory`; MAPIX=1 when `extended`.
  platform::Registry Outlook(const fs::path& directory, bool extended) const {
    // Without `extended` the MAPIX value is not written at all, and the loader then picks Simple
    // mode.
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";
    if (extended) {
      text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows Messaging Subsystem]\r\n";
      text += "\"MAPIX\"=\"1\"\r\n\r\n";
    }
    text += "[HKEY_LOCAL_MACHINE\\Software\\Clients\\Mail\\Microsoft Outlook]\r\n";
    text += "\"DLLPathEx\"=\"" + (directory / "OUTLMAPI.DLL").string() + "\"\r\n";
    return Write(text);
  }

  // Each call rewrites the same file, so only the latest text counts. The user file is named for
  // Load but never written here.
  platform::Registry Write(const std::string& text) const {
    std::ofstream(m_dir / "registry.reg") << text;
    return platform::Registry::Load({m_dir / "registry.reg", m_dir / "user.reg"});
  }

 private:
  fs::path m_dir;
};

// The provider's recorder, through a handle of the test's own that keeps it loaded.
class ProviderRecorder {
 public:
  // The test's own handle keeps the provider mapped, so the recorder pointer stays valid while a
  // MapiLibrary loads and unloads the same file. The calls made through the library land in this
  // same recorder.
  explicit ProviderRecorder(const fs::path& provider)
      : m_handle(::dlopen(provider.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (m_handle == nullptr) {
      throw std::runtime_error(::dlerror());
    }
    auto* get =
        reinterpret_cast<testing::Recorder* (*)()>(::dlsym(m_handle, "RecordingProviderRecorder"));
    m_recorder = get();
    // Starts from an empty record, whatever earlier tests left behind.
    m_recorder->Clear();
  }
  ~ProviderRecorder() { ::dlclose(m_handle); }

  testing::Recorder* operator->() const { return m_recorder; }

 private:
  void* m_handle;
  testing::Recorder* m_recorder = nullptr;
};

template <typename Action>
std::string ErrorOf(Action action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "no error";
}

TEST(MapiLibraryPath, OutlooksDirectoryWhenItHoldsTheProvider) {
  ScratchRegistry scratch;
  const fs::path bare = "libmapi32.so";
  // The full build's directory holds libmapi32.so, so its full path comes back.
  EXPECT_EQ(MapiLibraryPath(scratch.Outlook(kProviderDir / "full", true)), kFullProvider);
  // The registered directory holds no provider: the dynamic linker's search instead.
  EXPECT_EQ(MapiLibraryPath(scratch.Outlook(scratch.Dir(), true)), bare);
  // An empty registry, or Outlook's key without DLLPathEx, also falls back to the bare name.
  EXPECT_EQ(MapiLibraryPath(scratch.Write("")), bare);
  EXPECT_EQ(MapiLibraryPath(scratch.Write(
                "[HKEY_LOCAL_MACHINE\\Software\\Clients\\Mail\\Microsoft Outlook]\r\n")),
            bare);
}

struct InitCase {
  MapiInitOptions options;
  bool extendedInRegistry;
  MapiLibraryMode mode;
  std::vector<std::string> calls;
};

TEST(MapiLibrary, ModeAndInitializeFromOptionsAndRegistry) {
  // The option sets map to the init flags: the second option adds 0x00000001 and the third adds
  // 0x00010000, so both together give 0x00010001. When neither is set, MAPIInitialize receives
  // null. Extended mode needs both the first option and MAPIX=1 in the registry.
  const std::vector<InitCase> cases = {
      {{true, false, false}, true, mlmExtended, {"MAPIInitialize(null)"}},
      {{true, true, false}, true, mlmExtended, {"MAPIInitialize(0x00000000,0x00000001)"}},
      {{true, false, true}, true, mlmExtended, {"MAPIInitialize(0x00000000,0x00010000)"}},
      {{true, true, true}, true, mlmExtended, {"MAPIInitialize(0x00000000,0x00010001)"}},
      // Simple MAPI is not initialized
      {{true, false, false}, false, mlmSimple, {}},
      {{false, false, false}, true, mlmSimple, {}},
  };
  ScratchRegistry scratch;
  ProviderRecorder recorder(kFullProvider);
  for (const InitCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.calls));
    recorder->Clear();
    MapiLibrary library;
    library.Load(scratch.Outlook(kProviderDir / "full", c.extendedInRegistry), c.options);
    EXPECT_TRUE(library.IsLoaded());
    EXPECT_EQ(library.Mode(), c.mode);
    EXPECT_EQ(recorder->calls, c.calls);
    recorder->Clear();
    library.Unload();
    // Only Extended mode uninitializes on unload, matching the fact that only it initializes.
    const std::vector<std::string> unloadCalls =
        c.mode == mlmExtended ? std::vector<std::string>{"MAPIUninitialize()"}
                              : std::vector<std::string>{};
    EXPECT_EQ(recorder->calls, unloadCalls);
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.Mode(), mlmNotLoaded);
  }
}

TEST(MapiLibrary, LoadErrorsNameTheFileAndTheLoadersReason) {
  ScratchRegistry scratch;
  const fs::path provider = scratch.Dir() / "libmapi32.so";
  const std::string registered = (scratch.Dir() / "OUTLMAPI.DLL").string();
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string lines;  // what follows the first sentence
  };
  // The cases share one provider path and run in order: "missing" must come first, before any
  // prepare step creates the file.
  const Case cases[] = {
      // The registered directory lacks the provider and the linker finds none either.
      {"missing", [] {},
       "DLLPathEx names " + registered +
           ", but there is no libmapi32.so beside it, so the system's was tried.\r\n"
           "libmapi32.so: "},
      {"text file", [&] { std::ofstream(provider) << "not a library\n"; },
       "DLLPathEx names " + registered + ".\r\n" + provider.string() + ": "},
      // An executable is an ELF file too, but no library to load.
      {"foreign",
       [&] { fs::copy_file("/bin/true", provider, fs::copy_options::overwrite_existing); },
       "DLLPathEx names " + registered + ".\r\n" + provider.string() + ": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    MapiLibrary library;
    const std::string error =
        ErrorOf([&] { library.Load(scratch.Outlook(scratch.Dir(), true), {}); });
    // Only the prefix is compared: the fixed heading, CR LF, then the case's lines. The loader's
    // own reason comes after that prefix and varies by system.
    EXPECT_EQ(error.substr(0, std::string(kLibraryNotLoadable).size() + 2 + c.lines.size()),
              std::string(kLibraryNotLoadable) + "\r\n" + c.lines);
    EXPECT_GT(error.size(), std::string(kLibraryNotLoadable).size() + 2 + c.lines.size())
        << "the loader's reason follows: " << error;
    EXPECT_FALSE(library.IsLoaded());
  }
  {
    // A shared library that is no MAPI provider loads, and its missing function names it.
    fs::copy_file(fs::path(QLX_FOREIGN_LIBRARY), provider, fs::copy_options::overwrite_existing);
    MapiLibrary library;
    EXPECT_EQ(ErrorOf([&] { library.Load(scratch.Outlook(scratch.Dir(), true), {}); }),
              "The loaded MAPI library does not support \"MAPIInitialize\"!\r\n" +
                  provider.string() + " does not export it.");
  }
  {
    MapiLibrary library;
    // Opening with mlmNotLoaded as the mode is refused, and a second Open while loaded is refused
    // too.
    EXPECT_EQ(ErrorOf([&] { library.Open(mlmNotLoaded, kFullProvider); }), kNoMapiInterface);
    library.Open(mlmExtended, kFullProvider);
    EXPECT_EQ(ErrorOf([&] { library.Open(mlmExtended, kFullProvider); }), kLibraryAlreadyLoaded);
    try {
      // A later Open in another mode also fails; only its error code is checked here.
      library.Open(mlmSimple, kFullProvider);
      FAIL() << "no error";
    } catch (const EViDuroException& error) {
      EXPECT_EQ(error.ErrorCode(), mapi::E_FAIL);
    }
  }
}

TEST(MapiLibrary, FailingInitializeRaisesItsErrorAndKeepsTheLibrary) {
  ScratchRegistry scratch;
  ProviderRecorder recorder(kFullProvider);
  // The recorder's results map makes the provider return this code from MAPIInitialize.
  recorder->results["MAPIInitialize"] = mapi::MAPI_E_VERSION;
  MapiLibrary library;
  try {
    library.Load(scratch.Outlook(kProviderDir / "full", true), {});
    FAIL() << "no error";
  } catch (const EMAPI_VERSION& error) {
    EXPECT_EQ(std::string(error.what()),
              "ZoZediRIRU failed!\r\nThe version of OLE installed on the workstation is not "
              "compatible with this version of MAPI.");
  }
  // The failed initialize still leaves the library loaded in Extended mode, so the caller is the
  // one that has to unload it.
  EXPECT_TRUE(library.IsLoaded());
  EXPECT_EQ(library.Mode(), mlmExtended);
}

TEST(MapiLibrary, CallModeErrors) {
  struct ModeCase {
    MapiLibraryMode mode;
    std::function<void(MapiLibrary&)> call;
    std::string error;
  };
  const std::vector<ModeCase> cases = {
      {mlmSimple, [](MapiLibrary& l) { l.MAPILogonEx(); }, kExtendedCallInSimpleMode},
      {mlmSimple, [](MapiLibrary& l) { l.RTFSync(); }, kExtendedCallInSimpleMode},
      {mlmExtended, [](MapiLibrary& l) { l.MAPILogon(); }, kSimpleCallInExtendedMode},
      {mlmExtended, [](MapiLibrary& l) { l.MAPILogoff(); }, kSimpleCallInExtendedMode},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.error);
    MapiLibrary library;
    // Open loads the file in the given mode without initializing it, which is enough for these
    // mode checks.
    library.Open(c.mode, kFullProvider);
    try {
      c.call(library);
      FAIL() << "no error";
    } catch (const EMAPI_CALL_FAILED& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
      EXPECT_EQ(error.ErrorCode(), mapi::E_FAIL);
    }
  }
}

TEST(MapiLibrary, MissingEntryPointNamesTheFunction) {
  MapiLibrary library;
  library.Open(mlmExtended, kPartialProvider);
  // The partial build exports MAPIInitialize, so only the calls below fail.
  EXPECT_NO_THROW(library.MAPIInitialize());
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { library.MAPILogonEx(); }, "MAPILogonEx"},
      {[&] { library.WrapCompressedRTFStream(); }, "WrapCompressedRTFStream"},
      {[&] { library.RTFSync(); }, "RTFSync"},
  };
  for (const auto& [call, name] : cases) {
    try {
      call();
      FAIL() << "no error for " << name;
    } catch (const EMAPI_CALL_FAILED& error) {
      EXPECT_EQ(std::string(error.what()), "The loaded MAPI library does not support \"" + name +
                                               "\"!\r\n" + kPartialProvider.string() +
                                               " does not export it.");
      EXPECT_EQ(error.ErrorCode(), mapi::E_FAIL);
    }
  }
}

TEST(MapiLibrary, EntryPointsAreLookedUpOnceUntilUnloaded) {
  std::map<std::string, int> lookups;
  // The injected lookup counts every symbol resolution before delegating to dlsym.
  MapiLibrary library([&](void* handle, const char* name) {
    ++lookups[name];
    return ::dlsym(handle, name);
  });
  library.Open(mlmExtended, kFullProvider);
  // Open resolves nothing up front; each entry point is looked up on its first use.
  EXPECT_TRUE(lookups.empty());
  mapi::MAPILogonExFn* first = library.MAPILogonEx();
  EXPECT_EQ(library.MAPILogonEx(), first);
  library.MAPIAllocateBuffer();
  library.MAPIAllocateBuffer();
  // Repeated calls reuse the cached pointer, so each name is counted once.
  EXPECT_EQ(lookups, (std::map<std::string, int>{{"MAPIAllocateBuffer", 1}, {"MAPILogonEx", 1}}));
  library.Unload();
  lookups.clear();
  // Unload drops the cache, so the same name is looked up again after reopening.
  library.Open(mlmExtended, kFullProvider);
  library.MAPILogonEx();
  EXPECT_EQ(lookups, (std::map<std::string, int>{{"MAPILogonEx", 1}}));
}

TEST(MapiLibrary, CallsReachTheProvider) {
  ProviderRecorder recorder(kFullProvider);
  MapiLibrary library;
  library.Open(mlmExtended, kFullProvider);
  mapi::ComPtr<mapi::IMAPISession> session;
  // 7 is the UI handle, and the flag word matches the default logon flags from the logon-info
  // test.
  ASSERT_EQ(library.MAPILogonEx()(7, "", "", 0x00100063, session.Receive()), mapi::S_OK);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->Logoff(7, 0, 0), mapi::S_OK);
  session.Reset();
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"MAPILogonEx(7,'','',0x00100063)",
                                                       "IMAPISession::Logoff(7,0x00000000,0)"}));
  // Releasing the session returns the provider's live-object count to zero.
  EXPECT_EQ(recorder->liveObjects, 0);

  recorder->Clear();
  recorder->results["MAPILogonEx"] = mapi::MAPI_E_USER_CANCEL;
  // On a failing logon the session pointer stays empty.
  EXPECT_EQ(library.MAPILogonEx()(0, "p", "w", 0, session.Receive()), mapi::MAPI_E_USER_CANCEL);
  EXPECT_FALSE(session);
}

TEST(MapiLibrary, UnloadRunsTheCallbacksAfterFreeing) {
  MapiLibrary library;
  std::vector<std::string> ran;
  // The first callback records whether the library is still loaded when it runs.
  library.AddUnloadCallback([&] { ran.push_back(library.IsLoaded() ? "loaded" : "freed"); });
  // The throwing callback does not stop the one after it; Unload raises kUnloadFailed only once
  // all of them have run.
  library.AddUnloadCallback([] { throw std::runtime_error("bad"); });
  library.AddUnloadCallback([&] { ran.push_back("last"); });
  library.Unload();  // nothing loaded: nothing runs
  EXPECT_TRUE(ran.empty());
  library.Open(mlmSimple, kFullProvider);
  EXPECT_EQ(ErrorOf([&] { library.Unload(); }), kUnloadFailed);
  EXPECT_EQ(ran, (std::vector<std::string>{"freed", "last"}));
  EXPECT_FALSE(library.IsLoaded());
}

}  // namespace
}  // namespace qlx::outlook
