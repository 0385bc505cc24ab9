/*
 * StoreState is the per-store data that the session, the store and every object opened on it
 * share. It holds the configuration, the Maildir and the named-property map, and it builds entry
 * ids from the store path plus folder and file name. LoadMessage turns one Maildir file into
 * MessageProps and adds the ids, flags and size that come from the file rather than from its
 * content. The free functions compare entry ids, look up named properties and map errno values to
 * MAPI results.
 */
#include "providers/maildir/store_state.h"

#include <cerrno>

#include "outlook/mapi/flags.h"
#include "platform/utf.h"
#include "providers/maildir/mime_reader.h"

namespace qlx::providers::maildir {

// The members are built in declaration order, config first, so maildir and names can use
// config.path after it has been moved in.
StoreState::StoreState(StoreConfig storeConfig)
    : config(std::move(storeConfig)),
      maildir(config.path),
      names(config.path / "inkvault-named-properties") {}

mapi::EntryId StoreState::StoreId() const {
  return EncodeEntryId({EntryKind::Store, config.path.string(), {}, {}});
}

mapi::EntryId StoreState::RootId() const {
  return EncodeEntryId({EntryKind::IpmRoot, config.path.string(), {}, {}});
}

mapi::EntryId StoreState::FolderId(const std::string& folder) const {
  return EncodeEntryId({EntryKind::Folder, config.path.string(), folder, {}});
}

mapi::EntryId StoreState::MessageId(const std::string& folder,
                                    const std::string& uniqueName) const {
  return EncodeEntryId({EntryKind::Message, config.path.string(), folder, uniqueName});
}

bool StoreState::Owns(const EntryRef& ref) const {
  // Ownership is a comparison of the store path's string form with the path carried in the entry
  // id.
  return ref.storePath == config.path.string();
}

std::optional<MessageProps> StoreState::LoadMessage(const std::string& folder,
                                                    const MessageFile& file) {
  const auto bytes = ReadMessageFile(file.path);
  if (!bytes) {
    return std::nullopt;
  }
  MessageProps message = PropsFromContent(ReadMime(*bytes), names);
  message.props.Set({mapi::PR_ENTRYID, MessageId(folder, file.uniqueName)});
  message.props.Set({mapi::PR_PARENT_ENTRYID, FolderId(folder)});
  std::int32_t flags = 0;
  // Maildir info letters: S marks the message seen, and D marks a draft, which is reported as
  // unsent.
  if (file.flags.find('S') != std::string::npos) {
    flags |= static_cast<std::int32_t>(mapi::MSGFLAG_READ);
  }
  if (file.flags.find('D') != std::string::npos) {
    flags |= static_cast<std::int32_t>(mapi::MSGFLAG_UNSENT);
  }
  // The attachment flag follows the parsed MIME parts, not the file's info letters.
  if (!message.attachments.empty()) {
    flags |= static_cast<std::int32_t>(mapi::MSGFLAG_HASATTACH);
  }
  message.props.Set({mapi::PR_MESSAGE_FLAGS, flags});
  // The size is clamped to the signed 32-bit range, so a 3 GiB file reports 2147483647.
  message.props.Set({mapi::PR_MESSAGE_SIZE,
                     static_cast<std::int32_t>(std::min<std::size_t>(bytes->size(), 0x7FFFFFFF))});
  return message;
}

bool SameEntry(const mapi::EntryId& first, const mapi::EntryId& second) {
  const auto a = DecodeEntryId(first);
  const auto b = DecodeEntryId(second);
  // Decoded ids compare by what they name; if either does not decode, the raw bytes are compared.
  if (a && b) {
    return *a == *b;
  }
  return first == second;
}

mapi::HRESULT LookUpNames(NameMap& names, const std::vector<mapi::MapiName>& wanted,
                          mapi::ULONG flags, std::vector<mapi::PropTag>& tags) {
  tags.clear();
  if (wanted.empty()) {
    return mapi::MAPI_E_NO_SUPPORT;  // listing every name is not offered
  }
  bool missing = false;
  try {
    for (const mapi::MapiName& name : wanted) {
      const auto id = names.Id(GuidText(name.propertySet), platform::Utf16ToUtf8(name.name),
                               (flags & mapi::MAPI_CREATE) != 0);
      if (id) {
        tags.push_back(mapi::MakePropTag(mapi::PT_UNSPECIFIED, *id));
      } else {
        missing = true;
        // A failed name still gets a slot, so the tags stay in step with `wanted` by position.
        tags.push_back(mapi::MakePropTag(mapi::PT_ERROR, 0));
      }
    }
  } catch (const std::system_error& error) {
    // A file system failure drops any tags already made.
    tags.clear();
    return ResultOfErrno(error.code().value());
  }
  return missing ? mapi::MAPI_W_ERRORS_RETURNED : mapi::S_OK;
}

mapi::HRESULT ResultOfErrno(int error) {
  // For example, ENOSPC gives MAPI_E_NOT_ENOUGH_DISK, and EIO, which is not listed, gives
  // MAPI_E_DISK_ERROR.
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return mapi::MAPI_E_NOT_ENOUGH_DISK;
    case EACCES:
    case EPERM:
    case EROFS:
      return mapi::MAPI_E_NO_ACCESS;
    case ENOENT:
      return mapi::MAPI_E_NOT_FOUND;
    default:
      return mapi::MAPI_E_DISK_ERROR;
  }
}

}  // namespace qlx::providers::maildir
