/*
 * Tests MAPI detection from registry text: each case is written to a file in a fresh temporary
 * directory and loaded with platform::Registry. ReadMapiInfo then fills TViDuroInfo with the
 * extended and simple flags and the default mail client, and SupportLevel and MapiStatusText
 * derive the level and status line from it. The table shows the rules: a subsystem value counts
 * only as the exact string "1", key and value names match in any letter case, and an "outlook
 * express" sub-key alone also gives simple MAPI. Extended level needs the client name to equal
 * Microsoft Outlook in any case, and no client name means no support. Further tests read the
 * example provider file, confirm the default store ignores HKEY_CURRENT_USER, and map level and
 * open message to enabled actions.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "outlook/layer/outlook_settings.h"
#include "outlook/detect/mapi_info.h"
#include "outlook/detect/mapi_support.h"
#include "platform/registry.h"

namespace qlx::outlook {
namespace {

// A machine registry file in a temporary directory, read through the registry store.
class MachineRegistry {
 public:
  // mkdtemp replaces the XXXXXX in place, so afterwards pattern names the directory it created; a
  // failure throws before anything is written.
  explicit MachineRegistry(const std::string& body) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qlx-outlook-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed");
    }
    m_dir = pattern;
    // The body follows the header line a registry export starts with, using the same CRLF line
    // ends as the cases.
    std::ofstream(m_dir / "registry.reg") << "Windows Registry Editor Version 5.00\r\n\r\n" << body;
  }
  ~MachineRegistry() {
    std::error_code ignored;
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    std::filesystem::remove_all(m_dir, ignored);
  }

  TViDuroInfo Read() const {
    TViDuroInfo info;
    // Values no case expects, so a case passes only if ReadMapiInfo overwrites the client name and
    // the simple flag even when it finds nothing.
    info.DefaultMailClient = "stale";  // every field is set afresh
    info.SimpleMapi = true;
    // The user file is never written, so only the machine file supplies keys.
    ReadMapiInfo(platform::Registry::Load({m_dir / "registry.reg", m_dir / "user.reg"}), info);
    return info;
  }

 private:
  std::filesystem::path m_dir;
};

const std::string kSubsystem =
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows Messaging Subsystem]\r\n";
const std::string kClients = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Clients\\Mail]\r\n";

struct DetectionCase {
  const char* name;
  std::string registry;
  bool extendedMapi;
  bool simpleMapi;
  std::string defaultMailClient;
  MapiSupportLevel level;
  std::string status;
};

TEST(MapiDetection, LevelAndStatusFromTheRegistry) {
  const std::vector<DetectionCase> cases = {
      {"no keys at all", "", false, false, "", mslNone, "No MAPI support."},
      {"Outlook with extended MAPI",
       kSubsystem + "\"MAPIX\"=\"1\"\r\n" + kClients + "@=\"Microsoft Outlook\"\r\n", true, false,
       "Microsoft Outlook", mslExtended, "Microsoft Outlook with extended MAPI support."},
      {"client name in capitals",
       kSubsystem + "\"MAPIX\"=\"1\"\r\n" + kClients + "@=\"MICROSOFT OUTLOOK\"\r\n", true, false,
       "MICROSOFT OUTLOOK", mslExtended, "MICROSOFT OUTLOOK with extended MAPI support."},
      {"another client with simple MAPI",
       kSubsystem + "\"MAPIX\"=\"1\"\r\n\"MAPI\"=\"1\"\r\n" + kClients + "@=\"Thunderbird\"\r\n",
       true, true, "Thunderbird", mslSimple, "Thunderbird with simple MAPI support."},
      {"Outlook Express sub-key in lower case",
       kClients +
           "@=\"Mutt\"\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Clients\\Mail\\outlook express]\r\n",
       false, true, "Mutt", mslSimple, "Mutt with simple MAPI support."},
      {"simple MAPI without a client name", kSubsystem + "\"MAPI\"=\"1\"\r\n" + kClients, false,
       true, "", mslNone, "No MAPI support."},
      {"simple MAPI, no mail-clients key", kSubsystem + "\"MAPI\"=\"1\"\r\n", false, true, "",
       mslNone, "No MAPI support."},
      {"MAPIX with a trailing blank",
       kSubsystem + "\"MAPIX\"=\"1 \"\r\n" + kClients + "@=\"Microsoft Outlook\"\r\n", false, false,
       "Microsoft Outlook", mslNone, "No MAPI support."},
      {"MAPIX true",
       kSubsystem + "\"MAPIX\"=\"true\"\r\n\"MAPI\"=\"1\"\r\n" + kClients +
           "@=\"Microsoft Outlook\"\r\n",
       false, true, "Microsoft Outlook", mslSimple, "Microsoft Outlook with simple MAPI support."},
      {"MAPIX as a number is no string",
       kSubsystem + "\"MAPIX\"=dword:00000001\r\n" + kClients + "@=\"Microsoft Outlook\"\r\n",
       false, false, "Microsoft Outlook", mslNone, "No MAPI support."},
      {"name only begins with Microsoft Outlook, no simple MAPI",
       kSubsystem + "\"MAPIX\"=\"1\"\r\n" + kClients + "@=\"Microsoft Outlook 2016\"\r\n", true,
       false, "Microsoft Outlook 2016", mslNone, "No MAPI support."},
      {"name only begins with Microsoft Outlook, simple MAPI",
       kSubsystem + "\"MAPIX\"=\"1\"\r\n\"MAPI\"=\"1\"\r\n" + kClients +
           "@=\"Microsoft Outlook 2016\"\r\n",
       true, true, "Microsoft Outlook 2016", mslSimple,
       "Microsoft Outlook 2016 with simple MAPI support."},
      {"keys and values in other letter case",
       "[HKEY_LOCAL_MACHINE\\software\\microsoft\\windows messaging subsystem]\r\n"
       "\"mapix\"=\"1\"\r\n[HKEY_LOCAL_MACHINE\\Software\\CLIENTS\\mail]\r\n"
       "@=\"microsoft outlook\"\r\n",
       true, false, "microsoft outlook", mslExtended,
       "microsoft outlook with extended MAPI support."},
      {"unreadable lines are skipped",
       kSubsystem + "\"MAPIX\"=\"1\r\n\"MAPI\"=\"1\"\r\n" + kClients + "@=\"Evolution\"\r\n", false,
       true, "Evolution", mslSimple, "Evolution with simple MAPI support."},
  };
  for (const DetectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The temporary registry lives until the end of this statement, after Read has loaded it.
    const TViDuroInfo info = MachineRegistry(c.registry).Read();
    EXPECT_EQ(info.ExtendedMapi, c.extendedMapi);
    EXPECT_EQ(info.SimpleMapi, c.simpleMapi);
    EXPECT_EQ(info.DefaultMailClient, c.defaultMailClient);
    const MapiSupportLevel level = SupportLevel(info);
    EXPECT_EQ(level, c.level);
    EXPECT_EQ(MapiStatusText(level, info), c.status);
  }
}

TEST(MapiDetection, ExampleProviderFileEnablesExtendedMapi) {
  const std::filesystem::path example =
      std::filesystem::path(QLX_TEST_DATA_DIR) / ".." / ".." / "examples" / "mapi-provider.reg";
  // A path that does not exist is given as the user file, so only the example file supplies keys.
  const platform::Registry registry = platform::Registry::Load({example, "/nonexistent"});
  TViDuroInfo info;
  ReadMapiInfo(registry, info);
  EXPECT_EQ(SupportLevel(info), mslExtended);
  EXPECT_EQ(MapiStatusText(SupportLevel(info), info),
            "Microsoft Outlook with extended MAPI support.");
  const auto outlook = registry.OpenKey(platform::RegistryRoot::LocalMachine,
                                        "SOFTWARE\\Clients\\Mail\\Microsoft Outlook");
  ASSERT_TRUE(outlook);
  EXPECT_EQ(outlook->ReadString("DLLPathEx"), "/usr/local/lib/quorlex-inkvault/libmapi32.so");
  // Forward fails without Outlook's settings path once the Outlook key exists.
  EXPECT_EQ(ReadOutlookSettingsPath(registry), "Microsoft\\Office\\11.0\\Outlook");
  EXPECT_EQ(InstalledOutlookMajorVersion(registry), 11);
}

TEST(MapiDetection, DefaultStoreIgnoresTheUsersFile) {
  // A real machine file would be read instead of an empty store and could supply a client name.
  if (std::filesystem::exists(platform::RegistryPaths::Default().machine)) {
    GTEST_SKIP() << "this machine has a registry file of its own";
  }
  // The user's file cannot make a mail client appear: detection reads HKEY_LOCAL_MACHINE.
  std::string dir = (std::filesystem::temp_directory_path() / "qlx-outlook-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  std::filesystem::create_directories(dir + "/quorlex-inkvault");
  std::ofstream(dir + "/quorlex-inkvault/registry.reg")
      << "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\SOFTWARE\\Clients\\Mail]\n"
         "@=\"Microsoft Outlook\"\n";
  // The old value is saved so it can be restored, or the variable removed again when it was unset.
  const char* old = getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  // Confirms the default user path follows XDG_CONFIG_HOME, so the file written above is the one
  // the default store would find.
  ASSERT_EQ(platform::RegistryPaths::Default().user, dir + "/quorlex-inkvault/registry.reg");
  TViDuroInfo info;
  // This overload loads the default paths itself.
  ReadMapiInfo(info);
  old ? setenv("XDG_CONFIG_HOME", saved.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(dir);
  EXPECT_EQ(info.DefaultMailClient, "");
  EXPECT_EQ(SupportLevel(info), mslNone);
}

struct ActionCase {
  MapiSupportLevel level;
  bool messageOpen;
  bool forward;
  bool save;
};

TEST(OutlookActions, EnabledByLevelAndOpenMessage) {
  // Forwarding needs an open message and at least simple support; saving in an Outlook folder
  // needs an open message and extended support.
  const std::vector<ActionCase> cases = {
      {mslNone, false, false, false},     {mslNone, true, false, false},
      {mslSimple, false, false, false},   {mslSimple, true, true, false},
      {mslExtended, false, false, false}, {mslExtended, true, true, true},
  };
  for (const ActionCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + (c.messageOpen ? " open" : " closed"));
    const OutlookActionStates states = OutlookActionsEnabled(c.level, c.messageOpen);
    EXPECT_EQ(states.forwardMessage, c.forward);
    EXPECT_EQ(states.saveInOutlookFolder, c.save);
  }
  // The level is one byte with values 0, 1 and 2, which to_string prints as numbers in the trace.
  static_assert(sizeof(MapiSupportLevel) == 1);
  static_assert(mslNone == 0 && mslSimple == 1 && mslExtended == 2);
}

}  // namespace
}  // namespace qlx::outlook
