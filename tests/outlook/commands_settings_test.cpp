// Outlook's settings path, major version and MailSupport read from the registry store.

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "outlook/layer/outlook_settings.h"
#include "platform/registry_error.h"
#include "reg_text.h"

namespace qlx::outlook {
namespace {

// Every registry text built here starts with this export header, so a hive given only the header
// holds no keys at all.
constexpr const char* kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";
// The machine key that holds MSIApplicationLCID; the tests append value lines, each ending in
// CRLF, right after it.
constexpr const char* kOutlookKey =
    "[HKEY_LOCAL_MACHINE\\Software\\Clients\\Mail\\Microsoft Outlook]\r\n";

// The first text fills the machine hive and the second the user hive; here the user hive is the
// bare header, so lookups under the current user find nothing.
platform::Registry MachineOnly(const std::string& keys) {
  return platform::Registry(kHeader + keys, kHeader);
}

// The cases expect the digits that open the segment after the Office folder, up to the first
// non-digit: "11.0" gives 11 and a bare "12" gives 12. A run too long for an int gives INT_MAX. A
// segment that opens with anything but a digit (a dot, a letter, a space, a minus sign), an empty
// segment and an empty path all give 0.
TEST(OutlookSettingsTest, MajorVersionIsTheNumberAfterTheOfficeFolder) {
  const std::pair<const char*, int> cases[] = {
      {"Microsoft\\Office\\11.0\\Outlook", 11},
      {"Microsoft\\Office\\9.0\\Outlook", 9},
      {"Microsoft\\Office\\16.0", 16},
      {"Microsoft\\Office\\12", 12},
      {"Microsoft\\Office\\99999999999999.0", INT_MAX},
      {"Microsoft\\Office\\", 0},
      {"Microsoft\\Office\\.0\\Outlook", 0},
      {"Microsoft\\Office\\x1.0\\Outlook", 0},
      {"Microsoft\\Office\\ 11.0\\Outlook", 0},
      {"Microsoft\\Office\\-1.0\\Outlook", 0},
      {"", 0},
  };
  // The path is streamed with the failure so the failing case is named.
  for (const auto& [path, version] : cases) {
    EXPECT_EQ(OutlookMajorVersion(path), version) << path;
  }
}

// The value is a multi-string and only its first entry counts: "1033" after the path is ignored.
// An empty multi-string gives an empty path rather than nullopt, and that path gives version 0.
TEST(OutlookSettingsTest, SettingsPathIsTheFirstStringOfTheMultiString) {
  const platform::Registry registry =
      MachineOnly(std::string(kOutlookKey) + "\"MSIApplicationLCID\"=" +
                  testing::RegMultiString({"Microsoft\\Office\\11.0\\Outlook", "1033"}) + "\r\n");
  EXPECT_EQ(ReadOutlookSettingsPath(registry), "Microsoft\\Office\\11.0\\Outlook");
  EXPECT_EQ(InstalledOutlookMajorVersion(registry), 11);

  const platform::Registry empty = MachineOnly(
      std::string(kOutlookKey) + "\"MSIApplicationLCID\"=" + testing::RegMultiString({}) + "\r\n");
  EXPECT_EQ(ReadOutlookSettingsPath(empty), "");
  EXPECT_EQ(InstalledOutlookMajorVersion(empty), 0);
}

// A missing key gives nullopt, not an error. A key without MSIApplicationLCID raises
// kRegistryValueUnreadable, and a plain string or dword there raises kRegistryValueNotMultiString.
// InstalledOutlookMajorVersion gives 0 in each of these cases.
TEST(OutlookSettingsTest, MissingKeyGivesNothingAndABadValueRaises) {
  EXPECT_EQ(ReadOutlookSettingsPath(MachineOnly("")), std::nullopt);
  EXPECT_EQ(InstalledOutlookMajorVersion(MachineOnly("")), 0);

  const std::pair<std::string, const char*> cases[] = {
      {"\"DLLPathEx\"=\"/usr/lib/mapi.so\"\r\n", platform::kRegistryValueUnreadable},
      {"\"MSIApplicationLCID\"=\"Microsoft\\\\Office\\\\11.0\\\\Outlook\"\r\n",
       platform::kRegistryValueNotMultiString},
      {"\"MSIApplicationLCID\"=dword:0000000b\r\n", platform::kRegistryValueNotMultiString},
  };
  for (const auto& [values, message] : cases) {
    const platform::Registry registry = MachineOnly(kOutlookKey + values);
    try {
      ReadOutlookSettingsPath(registry);
      ADD_FAILURE() << "no error for " << values;
    } catch (const platform::ERegistryException& error) {
      EXPECT_STREQ(error.what(), message);
    }
    // The body only wants a version, and has none here.
    EXPECT_EQ(InstalledOutlookMajorVersion(registry), 0) << values;
  }
}

// MailSupport is read under Software\Microsoft\Office\<version>.0\Outlook\Setup. A dword in the
// user hive wins. Otherwise the machine hive's dword is used, and with neither the result is 1.
TEST(OutlookSettingsTest, MailSupportFromTheUserThenTheMachineElseOne) {
  const std::string setup10 = "\\Software\\Microsoft\\Office\\10.0\\Outlook\\Setup]\r\n";
  const std::string machine0 =
      "[HKEY_LOCAL_MACHINE" + setup10 + "\"MailSupport\"=dword:00000000\r\n";
  const std::string user1 = "[HKEY_CURRENT_USER" + setup10 + "\"MailSupport\"=dword:00000001\r\n";
  const std::string user0 = "[HKEY_CURRENT_USER" + setup10 + "\"MailSupport\"=dword:00000000\r\n";
  const std::string userKeyOnly = "[HKEY_CURRENT_USER" + setup10 + "\"Other\"=dword:00000000\r\n";
  const std::string userText = "[HKEY_CURRENT_USER" + setup10 + "\"MailSupport\"=\"0\"\r\n";

  struct Case {
    std::string machine;
    std::string user;
    int version;
    std::uint32_t expected;
  };
  // Traced: user1 over machine0 gives 1; a user key without MailSupport, or with a text value,
  // falls back to machine0 and gives 0; no keys gives 1; version 9 looks under 9.0, where nothing
  // is, so it gives 1 despite the 10.0 values.
  const Case cases[] = {
      {"", "", 10, 1},         {machine0, "", 10, 0},          {machine0, user1, 10, 1},
      {"", user0, 10, 0},      {machine0, userKeyOnly, 10, 0}, {machine0, userText, 10, 0},
      {machine0, user0, 9, 1},
  };
  for (const Case& c : cases) {
    const platform::Registry registry(kHeader + c.machine, kHeader + c.user);
    EXPECT_EQ(OutlookMailSupport(registry, c.version), c.expected)
        << c.machine << " / " << c.user << " / " << c.version;
  }
}

}  // namespace
}  // namespace qlx::outlook
