#pragma once

// Content-id references of an HTML body: the replacement in the text before the body is
// written, and the fix-up of the loaded page's image sources.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/core/viewer_document.h"

namespace qlx::reader {

/// Replaces every "cid:" + name (ignoring ASCII letter case) by the entry's value. Where
/// several names match at one place, the first entry of the map wins, as if the entries were
/// applied one after the other; text put in by a replacement is not searched again. One pass
/// over the text, whatever the number of entries.
std::string ReplaceContentIds(std::string_view html, const std::vector<InlineEntry>& map);

/// The post-load fix-up: for every image source beginning with "cid" (any case), the value
/// of the first map entry named by the text after its first ":" (the whole source without
/// ":"), or empty text when no entry has that name. Sources that do not begin with "cid" get
/// nothing (they stay as they are).
std::vector<std::optional<std::string>> FixImageSources(const std::vector<std::string>& sources,
                                                        const std::vector<InlineEntry>& map);

}  // namespace qlx::reader
