#pragma once

// What the registry says about the installed mail client and its MAPI support.

#include <string>

#include "platform/registry.h"

namespace qlx::outlook {

struct TViDuroInfo {
  bool ExtendedMapi = false;
  bool SimpleMapi = false;
  // The default value of the mail-clients key (UTF-8), e.g. "Microsoft Outlook".
  std::string DefaultMailClient;
};

// Fills `info` from HKEY_LOCAL_MACHINE of the registry store; a missing key or value leaves
// its fields at their initial values and never fails.
void ReadMapiInfo(TViDuroInfo& info);
void ReadMapiInfo(const platform::Registry& registry, TViDuroInfo& info);

}  // namespace qlx::outlook
