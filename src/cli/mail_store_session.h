#pragma once

// The MAPI session of the mail-store commands: the provider the registry files name, logged on
// without a window.

#include <memory>

#include "outlook/layer/session.h"

namespace qlx::cli {

/// A logged-on Extended MAPI session on the configured provider. Raises an error that names the
/// registry files the configuration is read from when they configure no Extended MAPI provider.
std::unique_ptr<outlook::TViDuroSession> OpenMailStoreSession();

}  // namespace qlx::cli
