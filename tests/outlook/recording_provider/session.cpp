/*
 * Implements the session MAPILogonEx hands out, and its address book, answering from the
 * recorder's world. Every method first logs its line through Record and gets any injected result.
 * An injected failure is returned before anything is made or changed. Otherwise the work is done,
 * and an injected success or warning replaces the normal result. Objects created here share one
 * Recorder, so what one call changes is seen by the next.
 */
#include "session.h"

#include "folder.h"
#include "prop_rows.h"
#include "table.h"

namespace qlx::outlook::testing {

Session::Session(Recorder& recorder) : Counted(recorder, "IMAPISession") {}

mapi::HRESULT Session::GetMsgStoresTable(mapi::ULONG flags, mapi::IMAPITable** table) {
  *table = nullptr;
  const auto injected = Record("GetMsgStoresTable", text::Hex(flags));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  Recorder& shared = recorder();
  *table = new Table(shared, [&shared] {
    mapi::RowSet rows;
    for (const StoreSpec& store : shared.world.stores) {
      rows.push_back(StoreProps(store));
    }
    return rows;
  });
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT Session::OpenMsgStore(mapi::UiParam uiParam, const mapi::EntryId& entryId,
                                    const mapi::IID* iid, mapi::ULONG flags,
                                    mapi::IMsgStore** store) {
  *store = nullptr;
  const auto injected =
      Record("OpenMsgStore", text::Join({std::to_string(uiParam), text::Bytes(entryId),
                                         text::Iid(iid), text::Hex(flags)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  const StoreSpec* found = recorder().world.FindStore(entryId);
  // These checks win over an injected success: an unknown id gives MAPI_E_NOT_FOUND, and a failing
  // openResult is returned as is.
  if (found == nullptr) {
    return mapi::MAPI_E_NOT_FOUND;
  }
  if (mapi::Failed(found->openResult)) {
    return found->openResult;
  }
  // A succeeding openResult, such as a warning, is returned unless a success or warning was
  // injected.
  const mapi::HRESULT result = injected.value_or(found->openResult);
  *store = new Store(recorder(), entryId);
  return result;
}

mapi::HRESULT Session::OpenAddressBook(mapi::UiParam uiParam, const mapi::IID* iid,
                                       mapi::ULONG flags, mapi::IAddrBook** addressBook) {
  *addressBook = nullptr;
  const auto injected = Record(
      "OpenAddressBook", text::Join({std::to_string(uiParam), text::Iid(iid), text::Hex(flags)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  *addressBook = new AddressBook(recorder());
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT Session::CompareEntryIDs(const mapi::EntryId& first, const mapi::EntryId& second,
                                       mapi::ULONG flags, bool& same) {
  return CompareIds(first, second, flags, same);
}

mapi::HRESULT Session::Advise(const mapi::EntryId* entryId, mapi::ULONG eventMask,
                              mapi::IMAPIAdviseSink* sink, mapi::ULONG* connection) {
  *connection = 0;
  const auto injected =
      Record("Advise", text::Join({entryId == nullptr ? "null" : text::Bytes(*entryId),
                                   text::Hex(eventMask), DescribeObject(sink)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  *connection = ++m_lastConnection;
  m_sinks.emplace_back(*connection, sink);
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT Session::Unadvise(mapi::ULONG connection) {
  const auto injected = Record("Unadvise", std::to_string(connection));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  const auto erased =
      std::erase_if(m_sinks, [connection](const auto& entry) { return entry.first == connection; });
  // An unknown connection gives MAPI_E_NOT_FOUND even when a success was injected.
  return erased == 0 ? mapi::MAPI_E_NOT_FOUND : injected.value_or(mapi::S_OK);
}

mapi::HRESULT Session::Logoff(mapi::UiParam uiParam, mapi::ULONG flags, mapi::ULONG reserved) {
  // Only logs; no sinks or other state are dropped.
  return Record("Logoff",
                text::Join({std::to_string(uiParam), text::Hex(flags), std::to_string(reserved)}))
      .value_or(mapi::S_OK);
}

AddressBook::AddressBook(Recorder& recorder) : Counted(recorder, "IAddrBook") {}

mapi::HRESULT AddressBook::ResolveName(mapi::UiParam uiParam, mapi::ULONG flags,
                                       const std::u16string& newEntryTitle,
                                       mapi::AdrList& recipients) {
  const auto injected =
      Record("ResolveName", text::Join({std::to_string(uiParam), text::Hex(flags),
                                        text::Quoted(newEntryTitle), text::Rows(recipients)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  for (mapi::PropRow& row : recipients) {
    // Lookup also finds an address stored under the other string type and converts it to the asked
    // tag's type. Only an 8-bit result passes the check below.
    const std::optional<mapi::PropValue> address = Lookup(row, mapi::PR_EMAIL_ADDRESS);
    const auto* text = address ? std::get_if<std::string>(&address->data) : nullptr;
    // Rows that already carry an entry id keep it, and empty addresses get none.
    if (text == nullptr || text->empty() || FindValue(row, mapi::PR_ENTRYID) != nullptr) {
      continue;
    }
    mapi::EntryId entryId = {'a', 'b', ':'};
    // For example, the address 'bob' gives the bytes 'a','b',':','b','o','b'.
    entryId.insert(entryId.end(), text->begin(), text->end());
    row.push_back({mapi::PR_ENTRYID, entryId});
  }
  return injected.value_or(mapi::S_OK);
}

}  // namespace qlx::outlook::testing
