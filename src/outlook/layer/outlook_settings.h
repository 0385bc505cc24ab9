#pragma once

// What the installed Outlook tells through the registry store: its settings path, its major
// version and its "MailSupport" setting.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "outlook/detect/mapi_support.h"
#include "platform/registry.h"

namespace qlx::outlook {

/// The first string of the multi-string "MSIApplicationLCID" under HKEY_LOCAL_MACHINE's Outlook
/// client key: Outlook's settings path, e.g. "Microsoft\Office\11.0\Outlook" (empty when the
/// value holds no string). Nothing when the key does not exist. Throws
/// platform::ERegistryException when the key has no such value, or the value is not a
/// multi-string.
std::optional<std::string> ReadOutlookSettingsPath(const platform::Registry& registry);

/// The major version in a settings path: the characters from the 18th one up to the next "."
/// (or the end) as a decimal number; 0 when they are not one.
int OutlookMajorVersion(std::string_view settingsPath);

/// The installed Outlook's major version; 0 when the registry does not give one. Never throws.
int InstalledOutlookMajorVersion(const platform::Registry& registry);

/// The number "MailSupport" under "Software\Microsoft\Office\<majorVersion>.0\Outlook\Setup",
/// HKEY_CURRENT_USER's when it has one, else HKEY_LOCAL_MACHINE's; 1 when neither has.
std::uint32_t OutlookMailSupport(const platform::Registry& registry, int majorVersion);

}  // namespace qlx::outlook
