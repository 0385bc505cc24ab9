/*
 * Builds the message "Cannot <action> "<path>". <reason>" from errno's generic text.
 */
#include "platform/file_error.h"

#include <system_error>

namespace qlx::platform {

FileError::FileError(const std::string& action, const std::string& path, int error)
    : std::runtime_error("Cannot " + action + " \"" + path + "\". " +
                         std::generic_category().message(error)) {}

}  // namespace qlx::platform
