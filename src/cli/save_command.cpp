#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "cli/commands.h"
#include "cli/mail_store_session.h"
#include "cli/message_source.h"
#include "outlook/commands/folder_list.h"
#include "outlook/commands/folder_path.h"
#include "outlook/commands/save_in_folder.h"
#include "reader/core/conversions.h"
#include "reader/core/message_controller.h"
#include "reader/core/workspace.h"

namespace qlx::cli {
namespace {

// The render's and the fill's files live in a private working directory of their own, removed
// however the command ends.
class ScratchWorkDir {
 public:
  ScratchWorkDir() : m_path(reader::CreateWorkDir()) {}
  ~ScratchWorkDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  ScratchWorkDir(const ScratchWorkDir&) = delete;
  ScratchWorkDir& operator=(const ScratchWorkDir&) = delete;
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace

int RunSave(const CommandLine& line) {
  // The folder is found before the message is opened: a wrong path asks for no passphrase and
  // writes nothing.
  std::vector<std::u16string> names;
  try {
    names = outlook::ParseFolderPath(reader::SystemToWide(*line.folder));
  } catch (const std::invalid_argument& error) {
    throw UsageError("--folder \"" + *line.folder + "\": " + error.what());
  }
  const std::unique_ptr<outlook::TViDuroSession> session = OpenMailStoreSession();
  const std::vector<outlook::FolderEntry> folders = outlook::ListFolders(*session);
  const outlook::FolderEntry* folder = outlook::FindFolder(folders, names);
  if (folder == nullptr) {
    throw std::runtime_error("there is no mail folder \"" + *line.folder +
                             "\" (\"inkvault folders\" lists them)");
  }

  const ScratchWorkDir workDir;
  reader::MessageController controller(
      workDir.Path(),
      reader::RenderOptions{.writeFiles = true, .emptyWorkDir = false, .replaceFiles = true});
  OpenMessage(line, controller);
  const outlook::ShownMessage shown{controller.Message().Header(), controller.Document()};
  outlook::SaveInOutlookFolder command(*session, shown);
  command.Save(folder->folderId);
  WarnWhenIncomplete(controller.Message().RootPart());
  return 0;
}

}  // namespace qlx::cli
