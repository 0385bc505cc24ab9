#pragma once

// A new note in the Outbox of the recording provider's typical world, created through a session
// of the real layer that logged on with registry files of the test's making. For the tests of
// what the reader writes into messages.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../support/files.h"
#include "outlook/layer/message.h"
#include "outlook/layer/msg_store.h"
#include "outlook/layer/session.h"
#include "recording_provider/provider_recorder.h"
#include "recording_provider/typical_world.h"
#include "reg_text.h"

namespace qlx::outlook::testing {

struct ProviderSetup {
  // The default store's PR_STORE_SUPPORT_MASK.
  std::uint32_t supportMask = typical::kSupportMask;
  bool useUnicode = false;
  // Value lines added to HKEY_LOCAL_MACHINE's Outlook client key (.reg text).
  std::string outlookValues;
  // Keys and values added to the machine's and the user's registry file (.reg text).
  std::string machineKeys;
  std::string userKeys;
};

inline ProviderSetup StoreSetup(std::uint32_t supportMask, bool useUnicode = false,
                                std::string outlookValues = "") {
  ProviderSetup setup;
  setup.supportMask = supportMask;
  setup.useUnicode = useUnicode;
  setup.outlookValues = std::move(outlookValues);
  return setup;
}

class ProviderMessage {
 public:
  explicit ProviderMessage(const ProviderSetup& setup = {}) : m_recorder(FullProvider()) {
    m_recorder->world = typical::TypicalWorld();
    PutValue(m_recorder->world.stores.front().props,
             {mapi::PR_STORE_SUPPORT_MASK, static_cast<std::int32_t>(setup.supportMask)});

    const std::string header = "Windows Registry Editor Version 5.00\r\n\r\n";
    qlx::testing::WriteFile(
        m_dir / "machine.reg",
        header +
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows Messaging Subsystem]\r\n"
            "\"MAPIX\"=\"1\"\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Clients\\Mail\\Microsoft Outlook]\r\n"
            "\"DLLPathEx\"=\"" +
            (FullProvider().parent_path() / "OUTLMAPI.DLL").string() + "\"\r\n" +
            setup.outlookValues + "\r\n" + setup.machineKeys);
    qlx::testing::WriteFile(m_dir / "user.reg", header + setup.userKeys);
    m_session = std::make_unique<TViDuroSession>(
        platform::RegistryPaths{m_dir / "machine.reg", m_dir / "user.reg"});
    m_session->LogonInfo().SetUseUniCode(setup.useUnicode);
    m_session->Logon();
    m_message = m_session->CreateMessage(u"", ftOutbox, "IPM.Note");
    m_recorder->calls.clear();
  }
  ~ProviderMessage() {
    m_message.reset();
    m_session.reset();
  }
  ProviderMessage(const ProviderMessage&) = delete;
  ProviderMessage& operator=(const ProviderMessage&) = delete;

  Recorder& recorder() const { return *m_recorder; }
  IViDuroMessage& message() const { return *m_message; }
  // What the provider keeps of the message.
  MessageRecord& record() const { return m_recorder->world.messages.back(); }
  // The calls since the message was created, without property reads.
  std::vector<std::string> Writes() const {
    std::vector<std::string> writes;
    for (const std::string& call : m_recorder->calls) {
      if (call.find("::GetProps(") == std::string::npos) {
        writes.push_back(call);
      }
    }
    return writes;
  }
  // The bytes last handed to a stream of `tag` (the wrapping stream's for PR_RTF_COMPRESSED
  // when `wrapped`); empty when none was opened.
  std::string StreamBytes(mapi::PropTag tag, bool wrapped = false) const {
    for (auto stream = m_recorder->streams.rbegin(); stream != m_recorder->streams.rend();
         ++stream) {
      if (stream->tag == tag && stream->wrapped == wrapped) {
        return std::string(stream->bytes.begin(), stream->bytes.end());
      }
    }
    return {};
  }
  const std::filesystem::path& Dir() const { return m_dir.Path(); }

 private:
  ProviderRecorder m_recorder;
  qlx::testing::TempDir m_dir;
  std::unique_ptr<TViDuroSession> m_session;
  std::shared_ptr<IViDuroMessage> m_message;
};

}  // namespace qlx::outlook::testing
