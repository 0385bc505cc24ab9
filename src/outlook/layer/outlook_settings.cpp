/*
 * Reads the installed Outlook's settings path from the registry, takes the major version from a
 * fixed position in that path, and reads the "MailSupport" number under that version's Setup key.
 * InstalledOutlookMajorVersion turns any registry exception into 0.
 */
#include "outlook/layer/outlook_settings.h"

#include <limits>

#include "platform/registry_error.h"

namespace qlx::outlook {

namespace {

// "Microsoft\Office\" is 17 characters; the version follows it.
constexpr std::size_t kVersionStart = 17;

// For example, 11 gives "Software\Microsoft\Office\11.0\Outlook\Setup".
std::string SetupKeyPath(int majorVersion) {
  return "Software\\Microsoft\\Office\\" + std::to_string(majorVersion) + ".0\\Outlook\\Setup";
}

// A value of another type counts as missing, like a missing one.
std::optional<std::uint32_t> ReadNumber(const platform::Registry& registry,
                                        platform::RegistryRoot root, const std::string& path) {
  const std::optional<platform::RegistryKey> key = registry.OpenKey(root, path);
  if (!key) {
    return std::nullopt;
  }
  // A missing value or a non-DWORD value gives nothing, so the caller moves on to the next root.
  const platform::RegistryValue* value = key->Value("MailSupport");
  if (value == nullptr || value->type != platform::kRegDword) {
    return std::nullopt;
  }
  return value->number;
}

}  // namespace

std::optional<std::string> ReadOutlookSettingsPath(const platform::Registry& registry) {
  const std::optional<platform::RegistryKey> key =
      registry.OpenKey(platform::RegistryRoot::LocalMachine, kOutlookClientKey);
  if (!key) {
    return std::nullopt;
  }
  const platform::RegistryValue* value = key->Value("MSIApplicationLCID");
  if (value == nullptr) {
    throw platform::ERegistryException(platform::kRegistryValueUnreadable);
  }
  if (value->type != platform::kRegMultiSz) {
    throw platform::ERegistryException(platform::kRegistryValueNotMultiString);
  }
  // A multi-string with no strings gives an empty path, which OutlookMajorVersion turns into 0.
  return value->strings.empty() ? std::string() : value->strings.front();
}

int OutlookMajorVersion(std::string_view settingsPath) {
  // Only the position is used; the prefix is not checked. "Microsoft\Office\11.0\Outlook" has 17
  // characters before "11.0\Outlook", which is cut at "." to "11" and gives 11. A path of 17
  // characters or fewer, or "….\.0", gives 0.
  if (settingsPath.size() <= kVersionStart) {
    return 0;
  }
  std::string_view digits = settingsPath.substr(kVersionStart);
  digits = digits.substr(0, digits.find('.'));
  if (digits.empty()) {
    return 0;
  }
  int version = 0;
  for (const char c : digits) {
    // Any non-digit, such as a space or a sign, makes the whole version 0.
    if (c < '0' || c > '9') {
      return 0;
    }
    // Any version this large is "11 or more"; it only has to stay a number.
    version = version > (std::numeric_limits<int>::max() - 9) / 10 ? std::numeric_limits<int>::max()
                                                                   : version * 10 + (c - '0');
  }
  return version;
}

int InstalledOutlookMajorVersion(const platform::Registry& registry) {
  try {
    const std::optional<std::string> path = ReadOutlookSettingsPath(registry);
    return path ? OutlookMajorVersion(*path) : 0;
  } catch (const platform::ERegistryException&) {
    return 0;
  }
}

// HKEY_CURRENT_USER is asked first, so its value overrides the machine's.
std::uint32_t OutlookMailSupport(const platform::Registry& registry, int majorVersion) {
  const std::string path = SetupKeyPath(majorVersion);
  for (const platform::RegistryRoot root :
       {platform::RegistryRoot::CurrentUser, platform::RegistryRoot::LocalMachine}) {
    if (const std::optional<std::uint32_t> value = ReadNumber(registry, root, path)) {
      return *value;
    }
  }
  return 1;
}

}  // namespace qlx::outlook
