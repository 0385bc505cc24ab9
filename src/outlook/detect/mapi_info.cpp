/*
 * Reads MAPI availability and the default mail client from HKEY_LOCAL_MACHINE into a TViDuroInfo.
 * The first overload loads the default registry store and delegates to the second. The second
 * resets the info, then reads the messaging subsystem key and the mail clients key.
 */
#include "outlook/detect/mapi_info.h"

#include "outlook/detect/mapi_support.h"
#include "platform/ascii.h"

namespace qlx::outlook {

namespace {

constexpr std::string_view kMessagingSubsystemKey =
    "SOFTWARE\\Microsoft\\Windows Messaging Subsystem";
constexpr std::string_view kMailClientsKey = "SOFTWARE\\Clients\\Mail";
constexpr std::string_view kOutlookExpress = "Outlook Express";

// A missing value, or one that is no string, reads as empty.
std::string ReadString(const platform::RegistryKey& key, std::string_view name) {
  // ReadString on the key yields an empty optional when the value is missing or is not a string.
  return key.ReadString(name).value_or(std::string());
}

}  // namespace

void ReadMapiInfo(TViDuroInfo& info) {
  ReadMapiInfo(platform::Registry::Load(platform::RegistryPaths::Default()), info);
}

void ReadMapiInfo(const platform::Registry& registry, TViDuroInfo& info) {
  // Resetting first means a missing key leaves the defaults instead of values from an earlier
  // call.
  info = TViDuroInfo{};
  const platform::RegistryRoot machine = platform::RegistryRoot::LocalMachine;
  if (const auto key = registry.OpenKey(machine, kMessagingSubsystemKey)) {
    // Only the exact text "1" counts as support; "0", "yes" or an empty value all read as false.
    info.ExtendedMapi = ReadString(*key, "MAPIX") == "1";
    info.SimpleMapi = ReadString(*key, "MAPI") == "1";
  }
  if (const auto key = registry.OpenKey(machine, kMailClientsKey)) {
    // The empty name reads the key's default value.
    info.DefaultMailClient = ReadString(*key, "");
    if (!info.SimpleMapi) {
      // Without a MAPI value of "1", the presence of an "Outlook Express" client subkey, in any
      // ASCII case, also counts as Simple MAPI.
      for (const std::string& name : key->SubKeyNames()) {
        if (platform::EqualsIgnoringAsciiCase(name, kOutlookExpress)) {
          info.SimpleMapi = true;
          break;
        }
      }
    }
  }
}

}  // namespace qlx::outlook
