/*
 * Checks that the logon-info and logoff-info classes turn their setters into the flag words and
 * strings handed to the provider. Each table case starts from a default-constructed object,
 * applies its own setters and compares the exact flag value, so the defaults show up in every
 * expected number. Further tests pin down the side effects of the NT-service setter, the
 * initialization options and the whitespace trimming of the logon strings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "outlook/layer/logon_info.h"

namespace qlx::outlook {
namespace {

// One table row: the label shown by SCOPED_TRACE, the setters to apply, and the whole flag word
// expected from LogonFlags.
struct FlagsCase {
  const char* name;
  std::function<void(TViDuroLogonInfo&)> change;
  mapi::ULONG flags;
};

TEST(LogonInfo, LogonFlagsFromTheOptions) {
  const std::vector<FlagsCase> cases = {
      {"the main window's session", [](TViDuroLogonInfo&) {}, 0x00100063},
      {"Simple MAPI keeps only the plain flags",
       [](TViDuroLogonInfo& i) {
         // With extended MAPI off, the shared, no-mail and forced-download settings leave no trace
         // in the result.
         i.SetUseExtendedMapi(false);
         i.SetShared(true);
         i.SetNoMail(true);
         i.SetForceDownload(true);
       },
       0x00001003},
      {"explicit profile", [](TViDuroLogonInfo& i) { i.SetProfileRequired(true); }, 0x00100033},
      {"shared, no mail, service dialog",
       [](TViDuroLogonInfo& i) {
         i.SetShared(true);
         i.SetNoMail(true);
         i.SetShowServiceDialog(true);
       },
       0x0010A06B},
      {"password dialog replaces the logon dialog",
       [](TViDuroLogonInfo& i) { i.SetShowPasswordDialog(true); }, 0x00120062},
      {"logon dialog replaces the password dialog",
       [](TViDuroLogonInfo& i) {
         // Asking for the logon dialog after the password dialog gives back the default word, so
         // only one of the two dialogs can be on at a time.
         i.SetShowPasswordDialog(true);
         i.SetShowLogonDialog(true);
       },
       0x00100063},
      {"an NT service has no dialogs and no mail",
       [](TViDuroLogonInfo& i) {
         i.SetShared(true);
         i.SetShowServiceDialog(true);
         i.SetNtService(true);
       },
       0x00118062},
      {"dialogs asked for after NtService are still left out",
       [](TViDuroLogonInfo& i) {
         // This yields the same word as the previous case, so the logon dialog and shared setting
         // asked for after NtService are left out as well.
         i.SetNtService(true);
         i.SetShowLogonDialog(true);
         i.SetShared(true);
       },
       0x00118062},
      {"no new session, no short time-out",
       [](TViDuroLogonInfo& i) {
         // Clearing both settings takes 0x00100002 off the default: 0x00100063 - 0x00100002 =
         // 0x00000061.
         i.SetNewSession(false);
         i.SetShortTimeOut(false);
       },
       0x00000061},
      {"wide strings are no logon flag", [](TViDuroLogonInfo& i) { i.SetUseUniCode(true); },
       0x00100063},
  };
  for (const FlagsCase& c : cases) {
    SCOPED_TRACE(c.name);
    TViDuroLogonInfo info;
    c.change(info);
    EXPECT_EQ(info.LogonFlags(), c.flags);
  }
}

// NtService clears the shared setting and all three dialogs and turns no mail on, which the
// getters below confirm one by one.
TEST(LogonInfo, NtServiceSetterSideEffects) {
  TViDuroLogonInfo info;
  info.SetShared(true);
  info.SetShowServiceDialog(true);
  info.SetNtService(true);
  EXPECT_FALSE(info.Shared());
  EXPECT_FALSE(info.ShowLogonDialog());
  EXPECT_FALSE(info.ShowPasswordDialog());
  EXPECT_FALSE(info.ShowServiceDialog());
  EXPECT_TRUE(info.NoMail());
  // Turning it off again restores nothing.
  info.SetNtService(false);
  EXPECT_FALSE(info.ShowLogonDialog());
  EXPECT_TRUE(info.NoMail());
}

// InitOptions mirrors the extended, notification-threading and NT-service settings. The Logon*
// getters strip surrounding whitespace, so a blank password comes back empty, while ProfileName
// still returns the string exactly as it was set.
TEST(LogonInfo, InitOptionsAndTrimmedStrings) {
  TViDuroLogonInfo info;
  EXPECT_TRUE(info.InitOptions().useExtendedMapi);
  EXPECT_FALSE(info.InitOptions().multiThreadedNotifications);
  EXPECT_FALSE(info.InitOptions().ntService);
  info.SetMultiThreadedNotifications(true);
  info.SetNtService(true);
  EXPECT_TRUE(info.InitOptions().multiThreadedNotifications);
  EXPECT_TRUE(info.InitOptions().ntService);

  EXPECT_EQ(info.LogonProfileName(), "");
  info.SetProfileName(" \tOutlook profile\r\n");
  info.SetPassword("  ");
  EXPECT_EQ(info.LogonProfileName(), "Outlook profile");
  EXPECT_EQ(info.LogonPassword(), "");
  EXPECT_EQ(info.ProfileName(), " \tOutlook profile\r\n");
}

// Each setting owns one bit: shared gives 0x1, the logoff dialog 0x2, and both together 0x3.
TEST(LogoffInfo, LogoffFlags) {
  TViDuroLogoffInfo info;
  EXPECT_EQ(info.LogoffFlags(), 0u);
  info.SetShared(true);
  EXPECT_EQ(info.LogoffFlags(), 0x1u);
  info.SetShowLogoffDialog(true);
  EXPECT_EQ(info.LogoffFlags(), 0x3u);
  info.SetShared(false);
  EXPECT_EQ(info.LogoffFlags(), 0x2u);
}

}  // namespace
}  // namespace qlx::outlook
