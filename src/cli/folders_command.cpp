/*
 * Prints every folder of the configured mail stores, one per line, as FolderPathText converted
 * from wide text to the system character set. The session lives in the unique_ptr for the whole
 * listing. The command line is not read.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "cli/commands.h"
#include "cli/mail_store_session.h"
#include "outlook/commands/folder_list.h"
#include "outlook/commands/folder_path.h"
#include "reader/core/conversions.h"

namespace qlx::cli {

int RunFolders(const CommandLine& /*line*/) {
  const std::unique_ptr<outlook::TViDuroSession> session = OpenMailStoreSession();
  std::string text;
  for (const outlook::FolderEntry& entry : outlook::ListFolders(*session)) {
    text += reader::WideToSystem(outlook::FolderPathText(entry.names)) + "\n";
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

}  // namespace qlx::cli
