#include "outlook/detect/mapi_support.h"

namespace qlx::outlook {

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  const auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) {
      return false;
    }
  }
  return true;
}

MapiSupportLevel SupportLevel(const TViDuroInfo& info) {
  if (info.ExtendedMapi && SameTextAscii(info.DefaultMailClient, kOutlookClientName)) {
    return mslExtended;
  }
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
  return {.forwardMessage = level != mslNone && messageOpen,
          .saveInOutlookFolder = level == mslExtended && messageOpen};
}

}  // namespace qlx::outlook
