#pragma once

// The Extended MAPI object interfaces the reader calls: session, message store, folder,
// message, attachment, table, stream and address book, with their notification sink.

#include <cstdint>
#include <string>
#include <vector>

#include "outlook/mapi/prop_value.h"
#include "outlook/mapi/unknown.h"

namespace qlx::outlook::mapi {

using UiParam = std::uintptr_t;

class IMAPIProgress;  // never passed: the reader hands no progress object

class IStream : public IUnknown {
 public:
  virtual HRESULT Write(const void* data, ULONG size, ULONG* written) = 0;
  virtual HRESULT Commit(ULONG flags) = 0;
};

// A named property: a property set and a name.
struct MapiName {
  IID propertySet;
  std::u16string name;
};

// What GetLastError reports.
struct MapiError {
  ULONG version = 0;
  std::string error;
  std::string component;
  ULONG lowLevelError = 0;
  ULONG context = 0;
};

class IMAPIProp : public IUnknown {
 public:
  // What the object knows about its last failure (`result`): for a provider that keeps its data
  // in files, the path and the operating system's reason. MAPI_E_NO_SUPPORT when nothing.
  virtual HRESULT GetLastError(HRESULT result, ULONG flags, MapiError& error) = 0;
  // Values in the order of `tags`; a missing one comes back as PT_ERROR with
  // MAPI_W_ERRORS_RETURNED as the result.
  virtual HRESULT GetProps(const std::vector<PropTag>& tags, ULONG flags, PropRow& values) = 0;
  virtual HRESULT SetProps(const PropRow& values, std::vector<PropProblem>* problems) = 0;
  virtual HRESULT DeleteProps(const std::vector<PropTag>& tags,
                              std::vector<PropProblem>* problems) = 0;
  virtual HRESULT SaveChanges(ULONG flags) = 0;
  virtual HRESULT OpenProperty(PropTag tag, const IID& iid, ULONG interfaceOptions, ULONG flags,
                               IUnknown** object) = 0;
  // Property tags (of type PT_UNSPECIFIED) for the names, created with MAPI_CREATE.
  virtual HRESULT GetIDsFromNames(const std::vector<MapiName>& names, ULONG flags,
                                  std::vector<PropTag>& tags) = 0;
};

// A content restriction: rows whose `value.tag` column matches `value`.
struct ContentRestriction {
  ULONG fuzzyLevel = 0;
  PropValue value;
};

class IMAPITable : public IUnknown {
 public:
  static constexpr ULONG BOOKMARK_BEGINNING = 0;

  virtual HRESULT SetColumns(const std::vector<PropTag>& tags, ULONG flags) = 0;
  virtual HRESULT SeekRow(ULONG bookmark, std::int32_t rowCount, std::int32_t* rowsSought) = 0;
  // Up to `rowCount` rows from the current position; none at the end.
  virtual HRESULT QueryRows(std::int32_t rowCount, ULONG flags, RowSet& rows) = 0;
  virtual HRESULT Restrict(const ContentRestriction* restriction, ULONG flags) = 0;
};

class IMAPIContainer : public IMAPIProp {
 public:
  virtual HRESULT GetContentsTable(ULONG flags, IMAPITable** table) = 0;
  virtual HRESULT GetHierarchyTable(ULONG flags, IMAPITable** table) = 0;
};

class IAttach : public IMAPIProp {};

// Recipient rows, each a property row.
using AdrList = std::vector<PropRow>;

class IMessage : public IMAPIProp {
 public:
  virtual HRESULT GetAttachmentTable(ULONG flags, IMAPITable** table) = 0;
  virtual HRESULT CreateAttach(const IID* iid, ULONG flags, ULONG* attachmentNumber,
                               IAttach** attachment) = 0;
  virtual HRESULT DeleteAttach(ULONG attachmentNumber, UiParam uiParam, IMAPIProgress* progress,
                               ULONG flags) = 0;
  virtual HRESULT ModifyRecipients(ULONG flags, const AdrList& recipients) = 0;
  virtual HRESULT SubmitMessage(ULONG flags) = 0;
};

class IMAPIFolder : public IMAPIContainer {
 public:
  virtual HRESULT CreateMessage(const IID* iid, ULONG flags, IMessage** message) = 0;
  virtual HRESULT CopyMessages(const std::vector<EntryId>& messages, const IID* iid,
                               IMAPIFolder* destination, UiParam uiParam, IMAPIProgress* progress,
                               ULONG flags) = 0;
  virtual HRESULT DeleteMessages(const std::vector<EntryId>& messages, UiParam uiParam,
                                 IMAPIProgress* progress, ULONG flags) = 0;
};

class IMsgStore : public IMAPIProp {
 public:
  // `object` is an IMAPIFolder for MAPI_FOLDER, an IMessage for MAPI_MESSAGE.
  virtual HRESULT OpenEntry(const EntryId& entryId, const IID* iid, ULONG flags, ULONG* objectType,
                            IUnknown** object) = 0;
  virtual HRESULT GetReceiveFolder(const std::string& messageClass, ULONG flags, EntryId& entryId,
                                   std::string* explicitClass) = 0;
  virtual HRESULT CompareEntryIDs(const EntryId& first, const EntryId& second, ULONG flags,
                                  bool& same) = 0;
};

class IAddrBook : public IUnknown {
 public:
  // Resolves the rows in place: each gets its PR_ENTRYID and the address book's values.
  virtual HRESULT ResolveName(UiParam uiParam, ULONG flags, const std::u16string& newEntryTitle,
                              AdrList& recipients) = 0;
};

struct Notification {
  ULONG eventType = 0;
  Binary eventData;  // extended events only
};

class IMAPIAdviseSink : public IUnknown {
 public:
  virtual ULONG OnNotify(const std::vector<Notification>& notifications) = 0;
};

class IMAPISession : public IUnknown {
 public:
  // What the session knows about its last failure (`result`); MAPI_E_NO_SUPPORT when nothing.
  virtual HRESULT GetLastError(HRESULT result, ULONG flags, MapiError& error) = 0;
  virtual HRESULT GetMsgStoresTable(ULONG flags, IMAPITable** table) = 0;
  virtual HRESULT OpenMsgStore(UiParam uiParam, const EntryId& entryId, const IID* iid, ULONG flags,
                               IMsgStore** store) = 0;
  virtual HRESULT OpenAddressBook(UiParam uiParam, const IID* iid, ULONG flags,
                                  IAddrBook** addressBook) = 0;
  virtual HRESULT CompareEntryIDs(const EntryId& first, const EntryId& second, ULONG flags,
                                  bool& same) = 0;
  // `entryId` null: notifications of the whole session.
  virtual HRESULT Advise(const EntryId* entryId, ULONG eventMask, IMAPIAdviseSink* sink,
                         ULONG* connection) = 0;
  virtual HRESULT Unadvise(ULONG connection) = 0;
  virtual HRESULT Logoff(UiParam uiParam, ULONG flags, ULONG reserved) = 0;
};

}  // namespace qlx::outlook::mapi
