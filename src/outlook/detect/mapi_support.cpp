/*
 * Derives the MAPI support level from TViDuroInfo, and from that level the status text and which
 * Outlook actions are enabled.
 */
#include "outlook/detect/mapi_support.h"

#include "platform/ascii.h"

namespace qlx::outlook {

MapiSupportLevel SupportLevel(const TViDuroInfo& info) {
  // Extended MAPI is reported only when the default client is the Outlook client name, compared
  // ignoring ASCII case. Any other client with extended support falls through to the simple check.
  if (info.ExtendedMapi &&
      platform::EqualsIgnoringAsciiCase(info.DefaultMailClient, kOutlookClientName)) {
    return mslExtended;
  }
  // Simple support needs some named default client, whichever one it is.
  if (info.SimpleMapi && !info.DefaultMailClient.empty()) {
    return mslSimple;
  }
  return mslNone;
}

std::string MapiStatusText(MapiSupportLevel level, const TViDuroInfo& info) {
  switch (level) {
    case mslExtended:
      return info.DefaultMailClient + std::string(kExtendedMapiSuffix);
    case mslSimple:
      return info.DefaultMailClient + std::string(kSimpleMapiSuffix);
    case mslNone:
      break;
  }
  return std::string(kNoMapiSupport);
}

OutlookActionStates OutlookActionsEnabled(MapiSupportLevel level, bool messageOpen) {
  // Forwarding works at either support level. Saving into a folder needs Extended MAPI, because it
  // lists and opens store folders.
  return {.forwardMessage = level != mslNone && messageOpen,
          .saveInOutlookFolder = level == mslExtended && messageOpen};
}

}  // namespace qlx::outlook
