#pragma once

// The object layer's test fixture: a session component on a library of its own (so every
// test loads the provider afresh), the recording provider's world, and a registry naming the
// provider.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "../support/files.h"
#include "outlook/layer/errors.h"
#include "outlook/layer/mapi_library.h"
#include "outlook/layer/session.h"
#include "recording_provider/provider_recorder.h"
#include "recording_provider/typical_world.h"

namespace qlx::outlook::testing {

// The window handle the fixture's session reports as the UI parameter.
inline constexpr mapi::UiParam kWindow = 7;

// What an action raised: the exception's type, message and error code.
struct Raised {
  const std::type_info* type = nullptr;
  std::string message;
  std::optional<std::int32_t> code;
};

template <typename Action>
Raised Catch(Action&& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return {&typeid(error), error.what(), MapiErrorCode(error)};
  }
  return {};
}

// "C.O has raised the following exception:\r\nTEXT (CODE)".
inline std::string GeneralError(const std::string& className, const std::string& operation,
                                mapi::HRESULT code) {
  return className + "." + operation + " has raised the following exception:\r\n" +
         std::string(MapiErrorText(code)) + " (" + std::to_string(code) + ")";
}

// A machine registry file naming the provider's directory; Extended MAPI when `extended`.
class ScratchRegistry {
 public:
  platform::RegistryPaths Paths() const { return {m_dir / "machine.reg", m_dir / "user.reg"}; }

  void WriteOutlook(bool extended) const {
    qlx::testing::WriteFile(
        m_dir / "machine.reg",
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows Messaging Subsystem]\r\n"
        "\"MAPI\"=\"1\"\r\n"
        "\"MAPIX\"=\"" +
            std::string(extended ? "1" : "0") +
            "\"\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Clients\\Mail\\Microsoft Outlook]\r\n"
            "\"DLLPathEx\"=\"" +
            (FullProvider().parent_path() / "OUTLMAPI.DLL").string() + "\"\r\n");
  }

 private:
  qlx::testing::TempDir m_dir;
};

class LayerTest : public ::testing::Test {
 protected:
  LayerTest() : recorder(FullProvider()) {
    registry.WriteOutlook(true);
    session = std::make_unique<TViDuroSession>(registry.Paths(), library);
    session->SetActiveWindowHandle([] { return kWindow; });
    recorder->world = typical::TypicalWorld();
    m_baseline = recorder->liveObjects;
  }
  ~LayerTest() override { session.reset(); }

  // Logs on and forgets the calls that took.
  void LogonQuietly() {
    session->Logon();
    recorder->calls.clear();
  }
  std::shared_ptr<TViDuroMsgStore> DefaultStore(TViDuroAccess access = acReadWrite) {
    auto store = session->GetDefaultMsgStore(access);
    recorder->calls.clear();
    return store;
  }
  // Provider objects the layer holds now.
  int LiveObjects() const { return recorder->liveObjects - m_baseline; }

  ProviderRecorder recorder;
  ScratchRegistry registry;
  MapiLibrary library;
  std::unique_ptr<TViDuroSession> session;

 private:
  int m_baseline = 0;
};

}  // namespace qlx::outlook::testing
