/*
 * MaildirSession answers IMAPISession calls over a fixed list of StoreState objects, one per
 * configured store. The list is built once in the constructor and shared by everything opened
 * later. GetMsgStoresTable turns each state into a row. OpenMsgStore decodes a store entry id,
 * finds the state that owns it, makes sure its directories exist and returns a MaildirStore over
 * that state, with the whole list as siblings. Advise only records sinks in a map keyed by a
 * counting connection number. After Logoff, the table, open and Advise calls answer
 * MAPI_E_END_OF_SESSION, while CompareEntryIDs and Unadvise still work.
 */
#include "providers/maildir/session.h"

#include "outlook/mapi/flags.h"
#include "platform/utf.h"
#include "providers/maildir/address_book.h"
#include "providers/maildir/row_table.h"
#include "providers/maildir/store.h"

namespace qlx::providers::maildir {

MaildirSession::MaildirSession(std::vector<StoreConfig> stores) {
  for (StoreConfig& store : stores) {
    // Each configuration gets its own shared state, so every MaildirStore opened on it later sees
    // the same Maildir and name map.
    m_stores.push_back(std::make_shared<StoreState>(std::move(store)));
  }
}

mapi::ComPtr<MaildirSession> MaildirSession::FromUserConfiguration() {
  const auto registry = platform::Registry::Load(platform::RegistryPaths::Default());
  // ConfiguredStores puts the default store first, so it is also the first row of the stores
  // table.
  return MakeCom<MaildirSession>(ConfiguredStores(registry));
}

mapi::HRESULT MaildirSession::GetMsgStoresTable(mapi::ULONG /*flags*/, mapi::IMAPITable** table) {
  if (m_loggedOff) {
    return mapi::MAPI_E_END_OF_SESSION;
  }
  std::vector<PropBag> rows;
  for (const auto& store : m_stores) {
    PropBag row;
    row.Set({mapi::PR_ENTRYID, store->StoreId()});
    // The UTF-8 display name from the configuration goes out as UTF-16 under a PT_UNICODE tag.
    row.Set({mapi::ChangePropType(mapi::PR_DISPLAY_NAME, mapi::PT_UNICODE),
             platform::Utf8ToUtf16(store->config.displayName)});
    row.Set({mapi::PR_DEFAULT_STORE, store->config.isDefault});
    row.Set({mapi::PR_OBJECT_TYPE, static_cast<std::int32_t>(mapi::MAPI_STORE)});
    rows.push_back(std::move(row));
  }
  return Hand(MakeCom<RowTable>(std::move(rows),
                                std::vector<mapi::PropTag>{mapi::PR_ENTRYID, mapi::PR_DISPLAY_NAME,
                                                           mapi::PR_DEFAULT_STORE},
                                mime::SystemCharset()),
              table);
}

mapi::HRESULT MaildirSession::OpenMsgStore(mapi::UiParam, const mapi::EntryId& entryId,
                                           const mapi::IID* iid, mapi::ULONG flags,
                                           mapi::IMsgStore** store) {
  if (store == nullptr) {
    return mapi::MAPI_E_INVALID_PARAMETER;
  }
  *store = nullptr;
  if (m_loggedOff) {
    return mapi::MAPI_E_END_OF_SESSION;
  }
  // Any other bit, MDB_ONLINE for one, fails the whole call before the entry id is looked at.
  constexpr mapi::ULONG kKnown =
      mapi::MDB_NO_DIALOG | mapi::MDB_WRITE | mapi::MAPI_BEST_ACCESS | mapi::MDB_NO_MAIL;
  if ((flags & ~kKnown) != 0) {
    return mapi::MAPI_E_UNKNOWN_FLAGS;
  }
  if (iid != nullptr && *iid != mapi::IID_IMsgStore && *iid != mapi::IID_IMAPIProp &&
      *iid != mapi::IID_IUnknown) {
    return mapi::MAPI_E_INTERFACE_NOT_SUPPORTED;
  }
  // Only a store id is accepted here; a folder or message id, even of a configured store, gives
  // MAPI_E_NOT_FOUND.
  const auto ref = DecodeEntryId(entryId);
  if (!ref || ref->kind != EntryKind::Store) {
    return mapi::MAPI_E_NOT_FOUND;
  }
  for (const auto& state : m_stores) {
    if (!state->Owns(*ref)) {
      continue;
    }
    try {
      // The errno carried by the exception is mapped by ResultOfErrno, so EACCES becomes
      // MAPI_E_NO_ACCESS, and the exception's text is kept for GetLastError.
      state->maildir.EnsureLayout();
    } catch (const std::system_error& error) {
      // Its text names the directory and the system's reason.
      return m_lastError.Fail(ResultOfErrno(error.code().value()), error.what());
    }
    // Either of the two flags asks for a writable store; MDB_NO_DIALOG and MDB_NO_MAIL change
    // nothing here.
    const bool writable = (flags & (mapi::MDB_WRITE | mapi::MAPI_BEST_ACCESS)) != 0;
    return Hand(MakeCom<MaildirStore>(state, writable, m_stores), store);
  }
  return mapi::MAPI_E_NOT_FOUND;
}

mapi::HRESULT MaildirSession::OpenAddressBook(mapi::UiParam, const mapi::IID* iid, mapi::ULONG,
                                              mapi::IAddrBook** addressBook) {
  if (addressBook == nullptr) {
    return mapi::MAPI_E_INVALID_PARAMETER;
  }
  *addressBook = nullptr;
  if (m_loggedOff) {
    return mapi::MAPI_E_END_OF_SESSION;
  }
  if (iid != nullptr && *iid != mapi::IID_IAddrBook && *iid != mapi::IID_IUnknown) {
    return mapi::MAPI_E_INTERFACE_NOT_SUPPORTED;
  }
  return Hand(MakeCom<OneOffAddressBook>(), addressBook);
}

mapi::HRESULT MaildirSession::CompareEntryIDs(const mapi::EntryId& first,
                                              const mapi::EntryId& second, mapi::ULONG,
                                              bool& same) {
  same = SameEntry(first, second);
  return mapi::S_OK;
}

mapi::HRESULT MaildirSession::Advise(const mapi::EntryId*, mapi::ULONG, mapi::IMAPIAdviseSink* sink,
                                     mapi::ULONG* connection) {
  if (sink == nullptr || connection == nullptr) {
    return mapi::MAPI_E_INVALID_PARAMETER;
  }
  if (m_loggedOff) {
    return mapi::MAPI_E_END_OF_SESSION;
  }
  // Kept for the session's life; the provider raises no events of its own.
  *connection = m_nextConnection++;
  m_sinks.emplace(*connection, mapi::ComPtr<mapi::IMAPIAdviseSink>(sink));
  return mapi::S_OK;
}

mapi::HRESULT MaildirSession::Unadvise(mapi::ULONG connection) {
  // A connection that was never advised, or was already removed (including by Logoff clearing the
  // map), gives MAPI_E_NOT_FOUND.
  return m_sinks.erase(connection) == 1 ? mapi::S_OK : mapi::MAPI_E_NOT_FOUND;
}

mapi::HRESULT MaildirSession::Logoff(mapi::UiParam, mapi::ULONG, mapi::ULONG) {
  // Dropping the sinks breaks any cycle through a caller's sink that holds this session.
  m_sinks.clear();
  // Stores opened before Logoff keep their own references to the shared StoreState.
  m_loggedOff = true;
  return mapi::S_OK;
}

}  // namespace qlx::providers::maildir
