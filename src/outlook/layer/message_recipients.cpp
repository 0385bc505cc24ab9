// A message's recipients: buffered as rows by AddRecipients, written with ModifyRecipients on
// every save, and the save itself.

#include <string>
#include <string_view>

#include "mime/charsets.h"
#include "mime/wide_text.h"
#include "outlook/layer/errors.h"
#include "outlook/layer/message.h"
#include "outlook/layer/session.h"
#include "outlook/mapi/flags.h"

namespace qlx::outlook {
namespace {

using mapi::HRESULT;
using mapi::PropRow;
using mapi::PropValue;

// The title a new-entry dialog of the address book carries: the application's.
constexpr std::u16string_view kApplicationTitle = u"Quorlex Inkvault Light Reader";

// These texts accompany the three ResolveName results that WriteRecipients reports separately; the
// kSave texts below do the same for SaveChanges.
constexpr std::string_view kResolveNotFound =
    "At least one recipient could not be resolved!\r\nUsually, this "
    "value is returned when SuppressDialogs is set, prohibiting the display of a dialog box.";
constexpr std::string_view kResolveCancelled = "A Dialog was shown, but it was cancelled!";
constexpr std::string_view kResolveAmbiguous =
    "At least one recipient in the MapiRecipientList parameter "
    "matched more than one entry in the address book.\r\nUsually, this value is returned when "
    "SuppressDialogs is set, prohibiting the display of a dialog box.";
constexpr std::string_view kSaveCorruptData =
    "Message store providers that use a client-server model for their "
    "implementation might\r\nreturn this error when a network connection is lost or the server "
    "is not running.";
constexpr std::string_view kSaveObjectChanged = "The object has changed since it was opened.";
constexpr std::string_view kSaveObjectDeleted = "The object has been deleted since it was opened.";
constexpr std::string_view kSaveAccessDenied =
    "SaveChanges cannot keep the object open for read-only access, if "
    "KEEP_OPEN_READONLY is set, or read/write access, if KEEP_OPEN_READWRITE is set. No changes "
    "are committed.";

// Only ASCII letters are changed; every other character passes through, so "smtp" becomes "SMTP".
std::u16string UpperCased(std::u16string_view text) {
  std::u16string result(text);
  for (char16_t& c : result) {
    if (c >= u'a' && c <= u'z') {
      c = static_cast<char16_t>(c - u'a' + u'A');
    }
  }
  return result;
}

bool IsAddressChar(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
         c == u'.' || c == u'-' || c == u'_';
}

bool OnlyAddressChars(std::u16string_view text) {
  for (char16_t c : text) {
    if (!IsAddressChar(c)) {
      return false;
    }
  }
  return true;
}

// "local@domain.tld" made of plain characters, with a dot that is not among the domain's
// last two characters.
bool LooksLikeAddress(std::u16string_view text) {
  // A missing '@', or one in first position, leaves no local part.
  const std::size_t at = text.find(u'@');
  if (at == std::u16string_view::npos || at == 0) {
    return false;
  }
  const std::u16string_view local = text.substr(0, at);
  const std::u16string_view domain = text.substr(at + 1);
  if (domain.size() < 5) {
    return false;
  }
  const std::size_t dot = domain.find(u'.');
  if (dot == std::u16string_view::npos || dot + 2 >= domain.size()) {
    return false;
  }
  return OnlyAddressChars(local) && OnlyAddressChars(domain);
}

// hasAddress is false for an EX entry, for text without a closing bracket pair, and for an SMTP
// address that has no '@'.
struct ParsedRecipient {
  std::u16string addressType;
  std::u16string name;
  std::u16string address;
  bool hasAddress = false;
};

// Name and address of "name [type:address]", "name <address>" or "name (address)".
ParsedRecipient ParseRecipient(std::u16string_view text) {
  ParsedRecipient parsed;
  // A leading '/' marks an EX entry: only the type is set, and name and address stay empty.
  if (text.starts_with(u'/')) {
    parsed.addressType = u"EX";
    return parsed;
  }
  parsed.addressType = u"SMTP";
  if (text.empty()) {
    return parsed;
  }
  std::size_t open = std::u16string_view::npos;
  // The pairs are tried in this order. The first pair whose opening character occurs, with the
  // text ending in its closing character, wins, and the first occurrence of that opening is used.
  for (const auto& [opening, closing] : {std::pair{u'[', u']'}, {u'<', u'>'}, {u'(', u')'}}) {
    const std::size_t found = text.find(opening);
    if (found != std::u16string_view::npos && text.back() == closing && found + 1 < text.size()) {
      open = found;
      break;
    }
  }
  if (open == std::u16string_view::npos) {
    return parsed;
  }
  parsed.name = mime::TrimWide(text.substr(0, open));
  std::u16string_view address = text.substr(open + 1, text.size() - open - 2);
  // A prefix before the first colon replaces the type, upper-cased: "Fax [fax:1234]" gives type
  // "FAX" and address "1234".
  if (const std::size_t colon = address.find(u':'); colon != std::u16string_view::npos) {
    parsed.addressType = UpperCased(address.substr(0, colon));
    address.remove_prefix(colon + 1);
  }
  parsed.address = address;
  // Only SMTP requires an '@': "Bob <bob>" is treated as a plain name, while any other type with
  // any address counts as an address.
  parsed.hasAddress = !(parsed.addressType == u"SMTP" && address.find(u'@') == address.npos);
  return parsed;
}

PropValue Text(mapi::PropTag tag, std::u16string_view text) {
  // Recipient texts are PT_STRING8 columns in the system code page.
  return {tag, mime::WideToCharset(text, mime::SystemCharset())};
}

PropRow RecipientRow(std::u16string_view text, mapi::ULONG recipientType, bool resolve) {
  const ParsedRecipient parsed = ParseRecipient(text);
  PropRow row{{mapi::PR_RECIPIENT_TYPE, static_cast<std::int32_t>(recipientType)}};
  if (parsed.hasAddress) {
    // When resolving with a name present, the name alone becomes the display name; otherwise the
    // whole entry text does.
    const bool byName = resolve && !parsed.name.empty();
    row.push_back(Text(mapi::PR_DISPLAY_NAME, byName ? std::u16string_view(parsed.name) : text));
    row.push_back(Text(mapi::PR_ADDRTYPE, parsed.addressType));
    row.push_back(Text(mapi::PR_EMAIL_ADDRESS, parsed.address));
  } else {
    row.push_back(Text(mapi::PR_DISPLAY_NAME, text));
    row.push_back(Text(mapi::PR_ADDRTYPE, parsed.addressType));
    // Text without a bracketed address still gets PR_EMAIL_ADDRESS when the whole text looks like
    // an address.
    if (LooksLikeAddress(text)) {
      row.push_back(Text(mapi::PR_EMAIL_ADDRESS, text));
    }
  }
  return row;
}

// Replaces the first value with the same tag, or appends the value when the row has none.
void PutValue(PropRow& row, PropValue value) {
  for (PropValue& existing : row) {
    if (existing.tag == value.tag) {
      existing = std::move(value);
      return;
    }
  }
  row.push_back(std::move(value));
}

// The columns every store takes, for the second try of a store that refused the full rows.
PropRow BasicColumns(const PropRow& row) {
  PropRow basic;
  for (const PropValue& value : row) {
    switch (value.tag) {
      case mapi::PR_RECIPIENT_TYPE:
      case mapi::PR_DISPLAY_NAME:
      case mapi::PR_ADDRTYPE:
      case mapi::PR_EMAIL_ADDRESS:
      case mapi::PR_ENTRYID:
        basic.push_back(value);
        break;
      default:
        break;
    }
  }
  return basic;
}

// Only the exact values 1, 2 and 4 map to a keep-open or force flag. Anything else, including
// combinations such as 3, becomes MAPI_DEFERRED_ERRORS.
mapi::ULONG SaveFlags(int flags) {
  switch (flags) {
    case 1:
      return mapi::KEEP_OPEN_READONLY;
    case 2:
      return mapi::KEEP_OPEN_READWRITE;
    case 4:
      return mapi::FORCE_SAVE;
    default:
      return mapi::MAPI_DEFERRED_ERRORS;
  }
}

}  // namespace

// Splits on ';' and trims each piece. "a; b;" adds two rows, since an empty text after the last
// ';' is ignored. "a;;b" raises on the empty middle piece, after the row for "a" has already been
// added.
void IViDuroMessage::AddRecipients(const std::u16string& text, mapi::ULONG recipientType,
                                   bool resolve) {
  std::u16string_view rest = text;
  for (;;) {
    const std::size_t separator = rest.find(u';');
    const std::u16string piece = mime::TrimWide(rest.substr(0, separator));
    if (separator == std::u16string_view::npos) {
      if (!piece.empty()) {
        m_recipients.push_back(RecipientRow(piece, recipientType, resolve));
      }
      return;
    }
    if (piece.empty()) {
      RaiseViDuroError(kEmptyRecipient);
    }
    m_recipients.push_back(RecipientRow(piece, recipientType, resolve));
    rest.remove_prefix(separator + 1);
  }
}

// Rows stay buffered in m_recipients after a write, so each call writes the full list again.
void IViDuroMessage::WriteRecipients(bool resolve) {
  // With nothing buffered, the call returns before the active and Simple MAPI checks.
  if (m_recipients.empty()) {
    return;
  }
  RequireActive("WriteRecipients");
  const TViDuroSessionImpl& session = *Session();
  // Simple MAPI has no message object to write them to.
  if (!session.Extended() || !m_message) {
    RaiseNotSupportedBySimpleMapi(ClassName(), "WriteRecipients");
  }
  bool unresolved = false;
  // A single row without PR_ENTRYID is enough to send the whole list through ResolveName.
  for (const PropRow& row : m_recipients) {
    unresolved = unresolved || mapi::FindProp(row, mapi::PR_ENTRYID) == nullptr;
  }
  if (resolve && unresolved) {
    mapi::ComPtr<mapi::IAddrBook> book;
    RaiseMapiError(
        ClassName(), "OpenAddressBook",
        session.MapiSession()->OpenAddressBook(session.UiParam(), nullptr, 0, book.Receive()));
    // The first try uses the session's text width. A MAPI_E_BAD_CHARWIDTH answer flips the Unicode
    // flag and tries exactly once more.
    mapi::ULONG width = session.UseUnicode() ? mapi::MAPI_UNICODE : 0;
    HRESULT result = book->ResolveName(session.UiParam(), mapi::MAPI_DIALOG | width,
                                       std::u16string(kApplicationTitle), m_recipients);
    if (result == mapi::MAPI_E_BAD_CHARWIDTH) {
      width ^= mapi::MAPI_UNICODE;
      result = book->ResolveName(session.UiParam(), mapi::MAPI_DIALOG | width,
                                 std::u16string(kApplicationTitle), m_recipients);
    }
    // Three results get their own error type and text, and any other failure raises a general
    // error. Success or a warning goes on to the write.
    switch (result) {
      case mapi::MAPI_E_NOT_FOUND:
        RaiseOperationFailed<EMAPI_NOT_FOUND>(ClassName(), "ResolveNames", kResolveNotFound,
                                              result);
      case mapi::MAPI_E_USER_CANCEL:
        RaiseOperationFailed<EMAPI_USER_CANCEL>(ClassName(), "ResolveNames", kResolveCancelled,
                                                result);
      case mapi::MAPI_E_AMBIGUOUS_RECIP:
        RaiseOperationFailed<EMAPI_AMBIGUOUS_RECIP>(ClassName(), "ResolveNames", kResolveAmbiguous,
                                                    result);
      default:
        if (mapi::Failed(result)) {
          RaiseMapiError(ClassName(), "ResolveNames", result);
        }
    }
  }
  // Unless the body is RTF, every row gets PR_SEND_RICH_INFO set to false, replacing any value
  // already in the row.
  if (BodyFormat() != mfRTF) {
    for (PropRow& row : m_recipients) {
      PutValue(row, {mapi::PR_SEND_RICH_INFO, false});
    }
  }
  HRESULT result = m_message->ModifyRecipients(0, m_recipients);
  // If the store rejects the full rows as invalid arguments, a second try uses only the basic
  // columns. The buffered rows themselves stay complete.
  if (result == mapi::E_INVALIDARG) {
    mapi::AdrList basic;
    for (const PropRow& row : m_recipients) {
      basic.push_back(BasicColumns(row));
    }
    result = m_message->ModifyRecipients(0, basic);
  }
  if (mapi::Failed(result)) {
    RaiseMapiError(ClassName(), "ModifyRecipients", result);
  }
}

void IViDuroMessage::SaveChanges(int flags) {
  RequireActive("SaveChanges");
  if (!Session()->Extended() || !m_message) {
    RaiseNotSupportedBySimpleMapi(ClassName(), "SaveChanges");
  }
  // Recipients are written first, resolving where a row lacks an entry id, so they go into the
  // same save.
  WriteRecipients(true);
  const HRESULT result = MapiProp()->SaveChanges(SaveFlags(flags));
  // The provider's own account (the file and the system's reason) says more than the general
  // texts below, which only guess at a cause.
  if (const std::string reason = ProviderReason(MapiProp(), result); !reason.empty()) {
    RaiseMapiError(ClassName(), "SaveChanges", result, reason);
  }
  // Known failures get their own error type and text; success and warnings pass without raising.
  switch (result) {
    case mapi::MAPI_E_CORRUPT_DATA:
      RaiseOperationFailed<EMAPI_CORRUPT_DATA>(ClassName(), "SaveChanges", kSaveCorruptData,
                                               result);
    case mapi::MAPI_E_OBJECT_CHANGED:
      RaiseOperationFailed<EMAPI_OBJECT_CHANGED>(ClassName(), "SaveChanges", kSaveObjectChanged,
                                                 result);
    case mapi::MAPI_E_OBJECT_DELETED:
      RaiseOperationFailed<EMAPI_OBJECT_DELETED>(ClassName(), "SaveChanges", kSaveObjectDeleted,
                                                 result);
    case mapi::E_ACCESSDENIED:
      RaiseOperationFailed<EMAPI_NO_ACCESS>(ClassName(), "SaveChanges", kSaveAccessDenied, result);
    default:
      if (mapi::Failed(result)) {
        RaiseMapiError(ClassName(), "SaveChanges", result);
      }
  }
}

}  // namespace qlx::outlook
