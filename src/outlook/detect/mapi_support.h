#pragma once

// The MAPI support level, its status text and the enabling rules of the two Outlook actions.

#include <cstdint>
#include <string>
#include <string_view>

#include "outlook/detect/mapi_info.h"

namespace qlx::outlook {

enum MapiSupportLevel : std::uint8_t {
  mslNone = 0,
  mslSimple = 1,
  mslExtended = 2,
};

inline constexpr std::string_view kOutlookClientName = "Microsoft Outlook";
// HKEY_LOCAL_MACHINE: where the client keeps its MAPI library and settings path.
inline constexpr std::string_view kOutlookClientKey = "Software\\Clients\\Mail\\Microsoft Outlook";
inline constexpr std::string_view kNoMapiSupport = "No MAPI support.";
inline constexpr std::string_view kSimpleMapiSuffix = " with simple MAPI support.";
inline constexpr std::string_view kExtendedMapiSuffix = " with extended MAPI support.";

MapiSupportLevel SupportLevel(const TViDuroInfo& info);

// The status bar text for the level, with the client name as the registry spells it (UTF-8).
std::string MapiStatusText(MapiSupportLevel level, const TViDuroInfo& info);

struct OutlookActionStates {
  bool forwardMessage = false;       // actForwardMessage
  bool saveInOutlookFolder = false;  // actSaveInOutlookFolder
};

// A message is open when the message object holds at least one line.
OutlookActionStates OutlookActionsEnabled(MapiSupportLevel level, bool messageOpen);

}  // namespace qlx::outlook
