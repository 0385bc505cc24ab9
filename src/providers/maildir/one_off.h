#pragma once

// One-off entry ids: the published form for a recipient that no address book holds, carrying
// its display name, address type and address (UTF-16, each ending in a zero).

#include <string>

#include "outlook/mapi/prop_value.h"

namespace qlx::providers::maildir {

outlook::mapi::EntryId OneOffEntryId(const std::u16string& displayName,
                                     const std::u16string& addressType,
                                     const std::u16string& address);

}  // namespace qlx::providers::maildir
