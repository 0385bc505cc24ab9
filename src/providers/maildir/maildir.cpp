/*
 * Implements the Maildir++ store: folder name rules, unique names, listing and finding message
 * files, and delivery, moving and removal. Every lookup by unique name goes through Messages,
 * which scans new/ then cur/ and splits each file name into name and flags, so FindMessage,
 * Deliver, Move and Remove share one view of the disk. Delivery writes into tmp/, syncs, renames
 * into place and syncs the target directory. Replacing reuses the unique name and removes the old
 * file only after the new one is in place.
 */
#include "providers/maildir/maildir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "errors/file_error.h"
#include "platform/file_io.h"

namespace qlx::providers::maildir {

namespace fs = std::filesystem;

namespace {

// The folders EnsureLayout creates besides the root; the Inbox is the root itself.
constexpr const char* kWellKnownFolders[] = {kOutboxFolder, kSentFolder, kDraftsFolder,
                                             kTrashFolder, kJunkFolder};

// Reads errno when called, so it must come straight after the failing call.
[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// An existing directory counts as success, so EnsureLayout can run again on a complete store.
void MakeDirectory(const fs::path& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    ThrowErrno("mkdir " + path.string());
  }
}

// The host name ends every unique name; '/' would split the path and ':' would start the ':2,'
// info, so both are escaped. Keeping the last byte zero leaves the name terminated even when
// truncated; failure or an empty name gives "localhost".
std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
    return "localhost";
  }
  std::string escaped;
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c == '/') {
      escaped += "\\057";
    } else if (*c == ':') {
      escaped += "\\072";
    } else {
      escaped += *c;
    }
  }
  return escaped;
}

// Splits "name:2,FS" into the name and the flags.
void SplitInfo(const std::string& fileName, std::string& uniqueName, std::string& flags) {
  // With no info, find gives npos, substr keeps the whole name and flags stay empty;
  // "1.M2.host:2,FS" gives "1.M2.host" and "FS".
  const auto info = fileName.find(":2,");
  uniqueName = fileName.substr(0, info);
  flags = info == std::string::npos ? "" : fileName.substr(info + 3);
}

// Sorts and drops repeated letters, so "SFS" becomes "FS".
std::string SortedFlags(std::string flags) {
  std::sort(flags.begin(), flags.end());
  flags.erase(std::unique(flags.begin(), flags.end()), flags.end());
  return flags;
}

// Writes the whole of `bytes` to a new file and syncs it; removes it again on failure. Failures
// are system errors naming the step and the file, whose number the callers turn into a MAPI
// result.
void WriteNewFile(const fs::path& path, std::string_view bytes) {
  std::optional<platform::UniqueFd> file;
  try {
    file = platform::CreateNewFile(path.string());
  } catch (const errors::FileError& error) {
    throw std::system_error(error.Error(), std::generic_category(), "create " + path.string());
  }
  // CreateNewFile signals an existing file by returning nothing, reported as EEXIST, so a leftover
  // tmp/ file stops the delivery instead of being overwritten.
  if (!file) {
    throw std::system_error(EEXIST, std::generic_category(), "create " + path.string());
  }
  // A partly written file is removed before rethrowing, so tmp/ keeps no half message.
  try {
    platform::WriteAll(file->get(), bytes, path.string());
    platform::SyncFile(file->get(), path.string());
  } catch (const errors::FileError& error) {
    ::unlink(path.c_str());
    throw std::system_error(error.Error(), std::generic_category(), "write " + path.string());
  }
}

}  // namespace

std::string FolderDisplayName(const std::string& folder) {
  if (folder.empty()) {
    return "Inbox";
  }
  // "Parent.Child" style names yield their last segment, so ".Parent.Child" gives "Child"; without
  // a dot, npos + 1 wraps to 0 and the whole name is returned.
  return folder.substr(folder.rfind('.') + 1);
}

std::string ParentFolder(const std::string& folder) {
  const auto dot = folder.rfind('.');
  // ".Parent.Child" has its last dot at 7 and yields ".Parent"; ".Sent" has it at 0 and, like a
  // name without a dot, yields "".
  return dot == 0 || dot == std::string::npos ? "" : folder.substr(0, dot);
}

bool IsValidFolderName(const std::string& folder) {
  if (folder.empty()) {
    return true;
  }
  // The leading dot and the bans on ".." and a trailing dot rule out empty segments; banning '/'
  // and NUL keeps the name one path component, so ".A..B" and ".A/B" fail.
  if (folder.front() != '.' || folder.back() == '.' || folder.find('/') != std::string::npos ||
      folder.find("..") != std::string::npos || folder.find('\0') != std::string::npos) {
    return false;
  }
  return true;
}

std::optional<std::string> ReadMessageFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  // bad() after the copy tells a read error from a normal end of file.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    return std::nullopt;
  }
  return bytes;
}

std::string NewUniqueName() {
  // The counter separates names made by one process within the same microsecond.
  static std::atomic<unsigned> counter{0};
  timeval now{};
  ::gettimeofday(&now, nullptr);
  return std::to_string(now.tv_sec) + ".M" + std::to_string(now.tv_usec) + "P" +
         std::to_string(::getpid()) + "Q" + std::to_string(++counter) + "." + HostName();
}

Maildir::Maildir(fs::path root) : m_root(std::move(root)) {}

void Maildir::EnsureLayout() const {
  // Only the root's parents are created recursively; the root and its subdirectories go through
  // MakeDirectory to get mode 0700.
  fs::create_directories(m_root.parent_path());
  MakeDirectory(m_root);
  for (const char* sub : {"cur", "new", "tmp"}) {
    MakeDirectory(m_root / sub);
  }
  for (const char* folder : kWellKnownFolders) {
    const fs::path path = FolderPath(folder);
    MakeDirectory(path);
    for (const char* sub : {"cur", "new", "tmp"}) {
      MakeDirectory(path / sub);
    }
    // Maildir++ marks its folders with this empty file.
    const platform::UniqueFd marker(
        ::open((path / "maildirfolder").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  }
}

fs::path Maildir::FolderPath(const std::string& folder) const {
  return folder.empty() ? m_root : m_root / folder;
}

bool Maildir::FolderExists(const std::string& folder) const {
  if (!IsValidFolderName(folder)) {
    return false;
  }
  std::error_code error;
  // A folder exists only when it has cur/; the error code turns a failed check into false.
  return fs::is_directory(FolderPath(folder) / "cur", error);
}

std::vector<std::string> Maildir::Folders() const {
  std::vector<std::string> folders;
  std::error_code error;
  // Error codes throughout: a directory changing under us must not throw out of a MAPI call.
  for (fs::directory_iterator entry(m_root, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.size() > 1 && name.front() == '.' && IsValidFolderName(name) && FolderExists(name)) {
      folders.push_back(name);
    }
  }
  std::sort(folders.begin(), folders.end());
  return folders;
}

std::vector<MessageFile> Maildir::Messages(const std::string& folder) const {
  std::vector<MessageFile> messages;
  if (!FolderExists(folder)) {
    return messages;
  }
  // Each subdirectory has its own error code, so a missing new/ does not hide cur/.
  for (const char* sub : {"new", "cur"}) {
    std::error_code error;
    for (fs::directory_iterator entry(FolderPath(folder) / sub, error), end; !error && entry != end;
         entry.increment(error)) {
      const std::string fileName = entry->path().filename().string();
      std::error_code typeError;
      if (fileName.empty() || fileName.front() == '.' || !entry->is_regular_file(typeError)) {
        continue;
      }
      MessageFile file;
      SplitInfo(fileName, file.uniqueName, file.flags);
      file.path = entry->path();
      // Files in new/ carry no flags by the convention, so any info in their names is ignored.
      file.isNew = sub[0] == 'n';
      if (file.isNew) {
        file.flags.clear();
      }
      messages.push_back(std::move(file));
    }
  }
  // Sorting by unique name gives one order across both subdirectories, independent of listing
  // order.
  std::sort(messages.begin(), messages.end(),
            [](const MessageFile& a, const MessageFile& b) { return a.uniqueName < b.uniqueName; });
  return messages;
}

std::optional<MessageFile> Maildir::FindMessage(const std::string& folder,
                                                const std::string& uniqueName) const {
  // '/' could reach outside the folder and ':' can never match a split name, so such names, like
  // empty and dot names, fail before any scan.
  if (uniqueName.empty() || uniqueName.find('/') != std::string::npos ||
      uniqueName.find(':') != std::string::npos || uniqueName.front() == '.') {
    return std::nullopt;
  }
  for (MessageFile& file : Messages(folder)) {
    if (file.uniqueName == uniqueName) {
      return std::move(file);
    }
  }
  return std::nullopt;
}

std::string Maildir::Deliver(const std::string& folder, std::string_view bytes,
                             const std::string& flags, const std::string& replace) const {
  if (!FolderExists(folder)) {
    throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory),
                            "no Maildir folder at " + FolderPath(folder).string());
  }
  const fs::path base = FolderPath(folder);
  std::string keptFlags;
  std::optional<MessageFile> old;
  if (!replace.empty()) {
    old = FindMessage(folder, replace);
    if (old) {
      // Only letters other than S and D survive from the old file; `flags` decides those two. Old
      // "FS" with flags "S" keeps "F" and ends as "FS"; old "S" with flags "" keeps nothing and
      // the message goes back to new/.
      for (char flag : old->flags) {
        if (flag != 'S' && flag != 'D') {
          keptFlags += flag;
        }
      }
    }
  }
  // A replace keeps the old unique name, so identifiers built from it stay valid.
  const std::string uniqueName = replace.empty() ? NewUniqueName() : replace;
  const std::string allFlags = SortedFlags(keptFlags + flags);
  const fs::path temporary = base / "tmp" / uniqueName;
  const fs::path destination =
      allFlags.empty() ? base / "new" / uniqueName : base / "cur" / (uniqueName + ":2," + allFlags);
  WriteNewFile(temporary, bytes);
  // rename replaces any file at destination in one step; errno is saved before unlink can change
  // it.
  if (::rename(temporary.c_str(), destination.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw std::system_error(error, std::generic_category(), "rename " + destination.string());
  }
  // The old file goes only after the new one is in place and only when its path differs (flags
  // changed, or new/ versus cur/); an equal path was already replaced by the rename.
  if (old && old->path != destination) {
    ::unlink(old->path.c_str());
  }
  // Syncing the directory makes the rename itself durable, not only the file contents.
  platform::SyncDirectory(destination.parent_path().string());
  return uniqueName;
}

bool Maildir::Move(const std::string& from, const std::string& uniqueName,
                   const std::string& to) const {
  const auto file = FindMessage(from, uniqueName);
  if (!file || !FolderExists(to)) {
    return false;
  }
  const fs::path destination =
      FolderPath(to) / file->path.parent_path().filename() / file->path.filename();
  if (::rename(file->path.c_str(), destination.c_str()) != 0) {
    ThrowErrno("rename " + destination.string());
  }
  platform::SyncDirectory(destination.parent_path().string());
  return true;
}

bool Maildir::Remove(const std::string& folder, const std::string& uniqueName) const {
  const auto file = FindMessage(folder, uniqueName);
  // False both when the message is not found and when unlink fails.
  return file && ::unlink(file->path.c_str()) == 0;
}

}  // namespace qlx::providers::maildir
