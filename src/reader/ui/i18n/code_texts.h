#pragma once

// The texts the windows build in code. Each is a resource string: loading it passes it through
// the translator, on the translator's creating thread.

#include <QString>
#include <vector>

#include "i18n/resource_strings.h"

namespace qlx::reader::ui {

/// Shown when a link or a new window is refused after the body has loaded.
inline constexpr i18n::ResourceString kNavigationDisabled{
    "For security reasons the navigation has been disabled."};

/// The text in the user's language, with the LF line ends Qt uses.
QString LoadText(const i18n::ResourceString& resource);

/// Every text built in code, the file layer's formats included: the catalog template's share.
std::vector<i18n::ResourceString> CodeTexts();

}  // namespace qlx::reader::ui
