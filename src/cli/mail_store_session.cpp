/*
 * Opens the MAPI session the mail-store commands use. It reads the registry files at their default
 * paths and checks that they configure an Extended MAPI provider. Only then does it create the
 * session, turn off the online store and start it. When the support level is anything but
 * extended, the error lists the user file and every machine candidate.
 */
#include "cli/mail_store_session.h"

#include <stdexcept>
#include <string>

#include "outlook/commands/mapi_command.h"
#include "outlook/detect/mapi_info.h"
#include "outlook/detect/mapi_support.h"
#include "platform/registry.h"

namespace qlx::cli {
namespace {

// The user file comes first, then each machine candidate on its own indented line, in the order
// MachineCandidates returns them.
std::string NoProviderMessage(const platform::RegistryPaths& paths) {
  std::string places;
  for (const auto& candidate : platform::RegistryPaths::MachineCandidates()) {
    places += "\n  " + candidate.string();
  }
  return "no mail store provider with Extended MAPI is configured. The configuration is read "
         "from the registry files\n  " +
         paths.user.string() + places +
         "\n(the first of the machine files that exists counts; see \"Saving to mail folders\" "
         "in the README)";
}

}  // namespace

std::unique_ptr<outlook::TViDuroSession> OpenMailStoreSession() {
  const platform::RegistryPaths paths = platform::RegistryPaths::Default();
  outlook::TViDuroInfo info;
  outlook::ReadMapiInfo(platform::Registry::Load(paths), info);
  if (outlook::SupportLevel(info) != outlook::mslExtended) {
    throw std::runtime_error(NoProviderMessage(paths));
  }
  auto session = std::make_unique<outlook::TViDuroSession>(paths);
  session->SetUseOnlineStore(false);
  outlook::StartMapiCommand(*session, true);
  return session;
}

}  // namespace qlx::cli
