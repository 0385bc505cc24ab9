/*
 * Saves the shown message into a folder of the default store. The constructor logs on afresh and
 * opens the default store read-write. DefaultStoreId lets the caller preselect that store, and
 * Save opens the chosen folder through the same store and fills a new note there. Every failure in
 * Save passes through RethrowNaming, which puts a line naming the folder ahead of the error.
 */
#include "outlook/commands/save_in_folder.h"

#include <new>
#include <string>
#include <variant>

#include "mime/email_addr.h"
#include "outlook/commands/fill_message.h"
#include "outlook/commands/mapi_command.h"
#include "outlook/layer/errors.h"
#include "outlook/layer/folder.h"
#include "outlook/layer/message.h"
#include "outlook/layer/msg_store.h"
#include "outlook/layer/prop_item.h"
#include "outlook/layer/session.h"
#include "outlook/mapi/flags.h"
#include "outlook/mapi/prop_tags.h"
#include "platform/abort.h"
#include "platform/utf.h"
#include "reader/core/conversions.h"

namespace qlx::outlook {

SaveInOutlookFolder::SaveInOutlookFolder(TViDuroSession& session, const ShownMessage& shown)
    : m_shown(shown) {
  StartMapiCommand(session, shown.document.UnicodeBody);
  // m_store is used by both DefaultStoreId and Save, so the store stays open for the object's
  // lifetime.
  m_store = session.GetDefaultMsgStore(acReadWrite);
}

mapi::EntryId SaveInOutlookFolder::DefaultStoreId() const {
  const mapi::PropData storeId = m_store->PropByName(mapi::PR_ENTRYID)->GetValue();
  const auto* bytes = std::get_if<mapi::Binary>(&storeId);
  // If PR_ENTRYID does not hold binary data, an empty id is returned rather than an error.
  return bytes != nullptr ? *bytes : mapi::EntryId{};
}

namespace {

// Every failure names the folder it concerns, ahead of what the layer and the provider say
// (for our provider: the path and the system's reason).
[[noreturn]] void RethrowNaming(const std::string& context) {
  // This must be called from inside a catch handler, because the bare rethrow needs a current
  // exception. Exceptions that no clause matches leave unchanged.
  try {
    throw;
  } catch (EViDuroException& error) {
    // The context is added to the caught object, and that same object is rethrown with its
    // original type and code.
    error.AddContext(context);
    throw;
  } catch (const platform::EAbort&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    // Any other standard exception becomes an EViDuroException with E_FAIL, its text placed after
    // the context line.
    throw EViDuroException(context + "\r\n" + error.what(), mapi::E_FAIL);
  }
}

}  // namespace

void SaveInOutlookFolder::Save(const mapi::EntryId& folderId) {
  std::shared_ptr<TViDuroFolder> folder;
  try {
    folder = m_store->OpenFolder(folderId, acReadWrite);
  } catch (...) {
    RethrowNaming("The folder to save the message in could not be opened.");
  }
  // If DisplayName itself throws, the name stays empty and the message names the folder as "".
  std::string folderName;
  try {
    folderName = platform::Utf16ToUtf8(folder->DisplayName());
    SaveInto(*folder);
  } catch (...) {
    RethrowNaming("The message could not be saved in the folder \"" + folderName + "\".");
  }
}

void SaveInOutlookFolder::SaveInto(TViDuroFolder& folder) {
  const std::shared_ptr<IViDuroMessage> message = folder.CreateMessage("IPM.Note");
  // The generic fill comes first. The thread ids and the sender properties below are then set on
  // top of it.
  FillMapiMessage(*message, m_shown, false);
  SetThreadIds(*message, m_shown.header);

  // A received message: its sender, unread, and its recipients.
  const mime::TMessageHeader& header = m_shown.header;
  const std::u16string senderName = reader::Utf8ToWide(mime::GetEmailDesc(header.From()));
  const std::u16string senderAddress = reader::Utf8ToWide(mime::GetEmailAddr(header.From()));
  message->PropByName(mapi::PR_SENDER_NAME)->SetAsString(senderName);
  message->PropByName(mapi::PR_SENDER_EMAIL_ADDRESS)->SetAsString(senderAddress);
  message->PropByName(mapi::PR_SENT_REPRESENTING_NAME)->SetAsString(senderName);
  message->PropByName(mapi::PR_SENT_REPRESENTING_EMAIL_ADDRESS)->SetAsString(senderAddress);
  // A value of 0 leaves every message flag unset.
  message->PropByName(mapi::PR_MESSAGE_FLAGS)->SetAsInteger(0);
  for (const std::string& entry : header.To()) {
    message->AddRecipients(reader::Utf8ToWide(entry), mapi::MAPI_TO, false);
  }
  for (const std::string& entry : header.Cc()) {
    message->AddRecipients(reader::Utf8ToWide(entry), mapi::MAPI_CC, false);
  }
  // Recipients and properties are written only here. An exception before this point leaves the
  // message unsaved.
  message->SaveChanges(mapi::KEEP_OPEN_READONLY);
}

}  // namespace qlx::outlook
