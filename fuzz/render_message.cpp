// Renders arbitrary messages into a private working directory and opens every attachment
// there; aborts when anything lands outside it or is no plain file directly inside it.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "mime/html_text.h"
#include "mime/message.h"
#include "reader/core/attachments.h"
#include "reader/core/render.h"

namespace {

std::string MakeBaseDir() {
  char pattern[] = "/tmp/qlx-fuzz-render-XXXXXX";
  if (::mkdtemp(pattern) == nullptr)
    std::abort();
  return pattern;
}

// Every entry of `dir` must be a regular file; `only`, when given, is the one name allowed.
void CheckDirectory(const std::string& dir, const char* only) {
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr)
    return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    if (only != nullptr) {
      if (name != only)
        std::abort();
      continue;
    }
    struct stat info {};
    if (::lstat((dir + "/" + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
      std::abort();
  }
  ::closedir(listing);
}

void CheckInside(const std::string& path, const std::string& dir) {
  if (path.compare(0, dir.size() + 1, dir + "/") != 0 ||
      path.find('/', dir.size() + 1) != std::string::npos)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string base = MakeBaseDir();
  const std::string workDir = base + "/vwuser";
  qlx::mime::TMimeMessage message;
  message.SourceLines() =
      qlx::mime::LineList::FromText(std::string(reinterpret_cast<const char*>(data), size));
  qlx::reader::ViewerDocument document;
  document.WorkDir = workDir;
  qlx::reader::MessageView view;
  for (const auto& path : qlx::reader::RenderMessage(message, document, view))
    CheckInside(path, workDir);
  for (std::size_t i = 0; i < document.Attachments.size(); ++i)
    CheckInside(qlx::reader::WriteAttachmentToWorkDir(document, i), workDir);
  CheckDirectory(workDir, nullptr);
  CheckDirectory(base, "vwuser");
  const std::string html = document.HtmlLines.JoinedWith("\n");
  qlx::mime::HtmlToText(html);
  qlx::mime::HtmlDeclaredCharset(html);
  return 0;
}
