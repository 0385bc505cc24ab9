#pragma once

// A folder's path as one text: the store's name and the folders' names joined by "/", with
// "/" and "\" inside a name written "\/" and "\\".

#include <string>
#include <string_view>
#include <vector>

namespace qlx::outlook {

std::u16string FolderPathText(const std::vector<std::u16string>& names);

/// The names of a path text. Raises std::invalid_argument for an empty name (a path that starts
/// or ends with "/", or holds "//") and for a "\" that is not followed by "/" or "\".
std::vector<std::u16string> ParseFolderPath(std::u16string_view text);

}  // namespace qlx::outlook
