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

/// Above the view when the message's last part never closed: it was cut off.
inline constexpr i18n::ResourceString kMessageIncomplete{"The message appears to be incomplete."};

/// The command line's help (after the usage line), its note on ignored files (followed by
/// their names) and on an unknown option (followed by it).
inline constexpr i18n::ResourceString kUsageText{
    "Opens a sealed e-mail message (.qlxivl) in the reader.\n\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit"};
inline constexpr i18n::ResourceString kOnlyFirstFileOpened{
    "Only the first file is opened; ignored:"};
inline constexpr i18n::ResourceString kUnknownOption{"Unknown option:"};

/// An attachment that the desktop could not open: the message ("%s" is the file name) and
/// the meanings of xdg-open's exit statuses.
inline constexpr i18n::ResourceString kNoApplication{
    "No application could open \"%s\". You can choose one with Open with..."};
inline constexpr i18n::ResourceString kLaunchSyntaxError{"The desktop refused the request."};
inline constexpr i18n::ResourceString kLaunchFileMissing{"The file does not exist."};
inline constexpr i18n::ResourceString kLaunchNoTool{
    "No application is set up for this kind of file."};
inline constexpr i18n::ResourceString kLaunchActionFailed{"The application could not open it."};

/// A program picked in Open with that could not start (the reason follows).
inline constexpr i18n::ResourceString kProgramNotStarted{
    "The chosen program could not be started."};

/// The text in the user's language, with the LF line ends Qt uses.
QString LoadText(const i18n::ResourceString& resource);

/// Every text built in code, the file layer's formats included: the catalog template's share.
std::vector<i18n::ResourceString> CodeTexts();

}  // namespace qlx::reader::ui
