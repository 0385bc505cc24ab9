#pragma once

// One Maildir++ store on disk: the root is the Inbox, ".Name" and ".Parent.Child" beside its
// cur/, new/ and tmp/ are the other folders. Messages arrive by Maildir delivery: written to
// tmp/, synced, then renamed into new/ (unread) or cur/ with ":2,S" (read), so no reader ever
// sees half a message. Throws std::system_error on file system failures.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qlx::providers::maildir {

// The folder names the well-known folders have.
inline constexpr const char* kInboxFolder = "";
inline constexpr const char* kOutboxFolder = ".Outbox";
inline constexpr const char* kSentFolder = ".Sent";
inline constexpr const char* kDraftsFolder = ".Drafts";
inline constexpr const char* kTrashFolder = ".Trash";
inline constexpr const char* kJunkFolder = ".Junk";

struct MessageFile {
  std::string uniqueName;  // without the ":2,flags" info
  std::filesystem::path path;
  std::string flags;   // the letters after ":2," ("" in new/)
  bool isNew = false;  // still in new/
};

// The display name of a folder: its last dot-separated segment, "Inbox" for the root.
std::string FolderDisplayName(const std::string& folder);
// The folder above ".Parent.Child" (".Parent"); "" (the IPM root's level) for top folders.
std::string ParentFolder(const std::string& folder);
// True for "" and for names of the form ".A.B" without empty, "." or ".." segments or "/".
bool IsValidFolderName(const std::string& folder);

// The bytes of a message file; nothing when it cannot be read.
std::optional<std::string> ReadMessageFile(const std::filesystem::path& path);

// A unique name by the Maildir convention: seconds, then M<microseconds>P<pid>Q<counter>,
// then the host name with "/" and ":" escaped.
std::string NewUniqueName();

class Maildir {
 public:
  explicit Maildir(std::filesystem::path root);

  const std::filesystem::path& Root() const { return m_root; }

  // Creates the root and the well-known folders with cur/, new/ and tmp/ (mode 0700) where
  // they are missing.
  void EnsureLayout() const;

  std::filesystem::path FolderPath(const std::string& folder) const;
  bool FolderExists(const std::string& folder) const;
  // Every Maildir++ folder below the root (not the Inbox), in name order.
  std::vector<std::string> Folders() const;

  std::vector<MessageFile> Messages(const std::string& folder) const;
  std::optional<MessageFile> FindMessage(const std::string& folder,
                                         const std::string& uniqueName) const;

  // Delivers `bytes` into `folder` and returns the unique name. With `replace` the message of
  // that name is replaced (its other flags kept). `flags` are the letters the message gets
  // besides those kept ("S" for read, "D" for a draft); none puts it into new/. Leaves nothing
  // behind when it fails.
  std::string Deliver(const std::string& folder, std::string_view bytes, const std::string& flags,
                      const std::string& replace = {}) const;
  // Moves a message into another folder under the same unique name; returns false when it
  // is not there.
  bool Move(const std::string& from, const std::string& uniqueName, const std::string& to) const;
  bool Remove(const std::string& folder, const std::string& uniqueName) const;

 private:
  std::filesystem::path m_root;
};

}  // namespace qlx::providers::maildir
