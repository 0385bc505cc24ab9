#pragma once

// Header field values that come from someone else's message (media types, content ids,
// message ids) checked and normalised before they are written into a header of ours, and the
// cid: references of an HTML body.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qlx::providers::maildir {

struct MediaType {
  std::string type;                                             // lower case, e.g. "text"
  std::string subtype;                                          // lower case, e.g. "plain"
  std::vector<std::pair<std::string, std::string>> parameters;  // names lower case
  std::string Value(std::string_view name) const;
};

// "type/subtype; name=value; name=\"quoted value\"": nothing when the type or subtype is not a
// token. Parameters whose name is not a token, or whose value holds control characters, are
// dropped; the file name parameters (name, filename) are dropped too, since the part's own
// names say that.
std::optional<MediaType> ParseMediaType(std::string_view text);

// A content id as it may stand between angle brackets: printable ASCII without blanks, "<",
// ">" or quotes; surrounding brackets and blanks are taken off. Nothing when it does not fit.
std::optional<std::string> CleanContentId(std::string_view text);

// The message ids of a Message-ID, In-Reply-To or References text, each as "<left@right>",
// in order; anything that is not such an id (comments, phrases, broken bits) is left out.
std::vector<std::string> MessageIds(std::string_view text);

// The content ids an HTML text refers to with cid: URLs (percent-escapes decoded), lower case.
std::set<std::string> CidReferences(std::string_view html);

bool IsValidUtf8(std::string_view bytes);

}  // namespace qlx::providers::maildir
