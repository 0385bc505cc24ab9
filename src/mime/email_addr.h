#pragma once

// The two halves of a mailbox text such as ⟨"Roe, Jane" <jane@example.org>⟩.

#include <string>
#include <string_view>

namespace qlx::mime {

/// The address: the text between the first "<" and the next ">", or without "<" the
/// whole text up to a ">" if any; trimmed.
std::string GetEmailAddr(std::string_view text);

/// The display name: the quoted text, else the text before "<", else the comment in
/// parentheses; trimmed. Empty for a bare address.
std::string GetEmailDesc(std::string_view text);

}  // namespace qlx::mime
