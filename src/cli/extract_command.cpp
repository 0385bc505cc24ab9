/*
 * Writes every attachment of the message into the -d directory and prints the path of each file,
 * one per line, once all are written. The controller gets writeFiles false, so loading the message
 * writes nothing there; only the attachment loop does.
 */
#include <cstdio>
#include <set>
#include <string>

#include "cli/commands.h"
#include "cli/message_source.h"
#include "platform/directory.h"
#include "platform/file_io.h"
#include "reader/core/message_controller.h"
#include "reader/core/part_collector.h"
#include "reader/core/safe_names.h"

namespace qlx::cli {

int RunExtract(const CommandLine& line) {
  platform::CreateDirectories(*line.directory);
  reader::MessageController controller(*line.directory, reader::RenderOptions{.writeFiles = false});
  OpenMessage(line, controller);
  // Two attachments of one name are two files: the later one takes a numbered name.
  std::set<std::string> taken;
  std::string listing;
  for (const auto& entry : controller.Document().Attachments) {
    std::string name = entry.FileName;
    // Numbered names are always built from the attachment's own name: three attachments "a.txt"
    // give "a.txt", then NumberedName("a.txt", 2), then 2 is taken and 3 is used.
    for (int number = 2; taken.count(name) != 0; ++number)
      name = reader::NumberedName(entry.FileName, number);
    taken.insert(name);
    const std::string path = *line.directory + "/" + name;
    const std::string content = reader::AttachmentContent(*entry.Part);
    if (line.force)
      platform::ReplaceFile(path, content);
    else
      platform::WriteNewFile(path, content);
    listing += path + "\n";
  }
  // The listing is written only after the loop, so a failure on any file prints no paths at all.
  std::fwrite(listing.data(), 1, listing.size(), stdout);
  return 0;
}

}  // namespace qlx::cli
