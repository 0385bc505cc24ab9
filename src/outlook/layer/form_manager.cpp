/*
 * Finds where the mail client stored a message window and opens a message in the client's own
 * form. ReadFormRect follows the user's Outlook settings path to a per-class registry key and
 * decodes the rectangle in its binary "frame" value, falling back to the caller's defaults at each
 * missing step. TViDuroFormMgr wraps the session's IMAPIFormMgr: GetFormRect loads the session's
 * registry files for ReadFormRect, and ShowForm builds a TViDuroMessageSite, loads the form,
 * attaches it to the site, advises, loads the message, then opens the window. The session's
 * GetFormMgr creates the manager.
 */
#include "outlook/layer/form_manager.h"

#include <utility>

#include "outlook/layer/errors.h"
#include "outlook/layer/folder.h"
#include "outlook/layer/message.h"
#include "outlook/layer/message_site.h"
#include "outlook/layer/msg_store.h"
#include "outlook/layer/outlook_settings.h"
#include "outlook/layer/session.h"
#include "outlook/mapi/flags.h"

namespace qlx::outlook {
namespace {

// Where Outlook keeps each kind of window's "frame" below its settings path.
const char* FrameSubKey(const std::string& messageClass) {
  // Only these six classes have their own window key; the match is exact and case-sensitive.
  static constexpr std::pair<const char*, const char*> kSubKeys[] = {
      {"IPM.Note", "\\Message"},      {"IPM.Contact", "\\Contact"},
      {"IPM.DistList", "\\DistList"}, {"IPM.Appointment", "\\Appointment"},
      {"IPM.StickyNote", "\\Note"},   {"IPM.Task", "\\Task"},
  };
  for (const auto& [name, subKey] : kSubKeys) {
    if (messageClass == name) {
      return subKey;
    }
  }
  // An unlisted class gives no subkey, so the "frame" value is looked for directly under the
  // settings path.
  return "";
}

// The frame value holds the window rectangle at bytes 32 to 47.
constexpr std::size_t kFrameReadSize = 80;
// The rectangle is four little-endian 32-bit values, left, top, right and bottom, filling bytes 32
// to 47.
constexpr std::size_t kRectOffset = 32;
constexpr std::size_t kRectEnd = kRectOffset + 16;

// Reads four bytes starting at `offset`, least significant first; the caller must ensure offset +
// 4 is within the vector. Bytes 2C 01 00 00 give 300.
std::int32_t LittleEndian32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
  }
  // Values from 0x80000000 upward come out negative, so bytes FF FF FF FF give -1.
  return static_cast<std::int32_t>(value);
}

// An absent or non-string class gives an empty string.
std::string MessageClassOf(const IViDuroMessage& message) {
  const std::optional<mapi::PropValue> value = message.ReadProp(mapi::PR_MESSAGE_CLASS);
  const auto* text = value ? std::get_if<std::string>(&value->data) : nullptr;
  return text != nullptr ? *text : std::string();
}

// An absent or non-32-bit-integer property gives 0; a negative value is reinterpreted as unsigned.
mapi::ULONG LongOf(const IViDuroMessage& message, mapi::PropTag tag) {
  const std::optional<mapi::PropValue> value = message.ReadProp(tag);
  const auto* number = value ? std::get_if<std::int32_t>(&value->data) : nullptr;
  return number != nullptr ? static_cast<mapi::ULONG>(*number) : 0;
}

}  // namespace

TFormRect ReadFormRect(const platform::Registry& registry, const std::string& messageClass,
                       const TFormRect& defaults) {
  const std::optional<std::string> settingsPath = ReadOutlookSettingsPath(registry);
  // Without a settings path, no window position can be located, so the defaults stand.
  if (!settingsPath || settingsPath->empty()) {
    return defaults;
  }
  const std::optional<platform::RegistryKey> key =
      registry.OpenKey(platform::RegistryRoot::CurrentUser,
                       "Software\\" + *settingsPath + FrameSubKey(messageClass));
  // A missing key, a missing value or an empty value all give the defaults.
  const platform::RegistryValue* frame = key ? key->Value("frame") : nullptr;
  if (frame == nullptr || frame->bytes.empty()) {
    return defaults;
  }
  // A frame too short to hold the rectangle is no position at all.
  std::vector<std::uint8_t> bytes(frame->bytes.begin(),
                                  frame->bytes.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                             frame->bytes.size(), kFrameReadSize)));
  // Only the first 80 bytes are copied, and fewer than 48 cannot hold the rectangle.
  if (bytes.size() < kRectEnd) {
    return defaults;
  }
  const std::int32_t left = LittleEndian32(bytes, kRectOffset);
  const std::int32_t top = LittleEndian32(bytes, kRectOffset + 4);
  const std::int32_t right = LittleEndian32(bytes, kRectOffset + 8);
  const std::int32_t bottom = LittleEndian32(bytes, kRectOffset + 12);
  // Right and bottom become width and height: left 100, top 50, right 900 and bottom 650 give
  // {100, 50, 800, 600}.
  return {left, top, right - left, bottom - top};
}

TViDuroFormMgr::TViDuroFormMgr(std::shared_ptr<TViDuroSessionImpl> session,
                               mapi::ComPtr<mapi::IMAPIFormMgr> formMgr)
    : TViDuroObject(std::move(session), nullptr), m_formMgr(std::move(formMgr)) {}

void TViDuroFormMgr::ReleaseMapi() {
  DropInterface(m_formMgr);
  TViDuroObject::ReleaseMapi();
}

TFormRect TViDuroFormMgr::GetFormRect(const std::string& messageClass, std::int32_t left,
                                      std::int32_t top, std::int32_t width,
                                      std::int32_t height) const {
  // The session component (and its registry files) may be gone once the logon ended.
  RequireActive("GetFormRect");
  // The registry files are loaded anew on every call, so a window position stored since the last
  // call is seen.
  const platform::Registry registry =
      platform::Registry::Load(Session()->Component().RegistryFiles());
  return ReadFormRect(registry, messageClass, {left, top, width, height});
}

TShowFormResult TViDuroFormMgr::ShowForm(const std::shared_ptr<IViDuroMessage>& message,
                                         const TFormRect& rect, mapi::ULONG viewStatus,
                                         mapi::ULONG siteStatus) {
  RequireActive("ShowForm");
  // The message's recipients are written before the form is loaded from the message.
  message->WriteRecipients(false);
  // The window rectangle goes back to corners: {100, 50, 800, 600} becomes left 100, top 50, right
  // 900, bottom 650.
  const mapi::Rect position{rect.left, rect.top, rect.left + rect.width, rect.top + rect.height};

  TViDuroMessageSite::Parts parts;
  parts.session = Session();
  parts.formMgr = std::static_pointer_cast<TViDuroFormMgr>(shared_from_this());
  parts.message = message;
  parts.liveSites = Session()->Component().LiveSites();
  // A message with no parent entry ID gets no store or folder, and the form is then loaded with no
  // parent folder.
  if (message->ReadProp(mapi::PR_PARENT_ENTRYID)) {
    parts.store = message->Store();
    parts.folder = message->Folder();
  }
  const std::string messageClass = MessageClassOf(*message);
  const mapi::ULONG messageStatus = LongOf(*message, mapi::PR_MSG_STATUS);
  const mapi::ULONG messageFlags = LongOf(*message, mapi::PR_MESSAGE_FLAGS);
  // Known before the form loads, so a form that asks while loading gets the real values.
  parts.siteStatus = siteStatus != 0 ? siteStatus : MessageSiteStatus(*message);
  parts.viewStatus = viewStatus != 0 ? viewStatus : kDefaultViewStatus;
  // The raw folder pointer is taken here because `parts` is moved into the site on the next line.
  mapi::IMAPIFolder* parentFolder = parts.folder ? parts.folder->MapiFolder() : nullptr;
  const mapi::ComPtr<TViDuroMessageSite> site = TViDuroMessageSite::Create(std::move(parts));

  mapi::IMAPIForm* loaded = nullptr;
  mapi::HRESULT result = m_formMgr->LoadForm(
      0, mapi::MAPI_DIALOG, messageClass, messageStatus, messageFlags, parentFolder,
      static_cast<mapi::IMAPIMessageSite*>(site.get()), message->MapiMessage(), nullptr,
      mapi::IID_IMAPIForm, reinterpret_cast<void**>(&loaded));
  if (mapi::Failed(result)) {
    RaiseMapiError(ClassName(), "NewMessage", result);
  }
  // Attach takes over the reference LoadForm returned without adding another.
  const auto form = mapi::ComPtr<mapi::IMAPIForm>::Attach(loaded);
  mapi::IPersistMessage* persistRaw = nullptr;
  result = form->QueryInterface(mapi::IID_IPersistMessage, reinterpret_cast<void**>(&persistRaw));
  if (mapi::Failed(result)) {
    RaiseMapiError(ClassName(), "NewMessage", result);
  }
  // The site keeps the form and its IPersistMessage; persistRaw stays usable below through the
  // reference the site now owns.
  site->AttachForm(form, mapi::ComPtr<mapi::IPersistMessage>::Attach(persistRaw));
  // From here, any failure to advise or load first parts the site from the form, then the
  // exception goes on to the caller.
  try {
    mapi::ULONG connection = 0;
    result = form->Advise(static_cast<mapi::IMAPIViewAdviseSink*>(site.get()), &connection);
    if (mapi::Failed(result)) {
      RaiseMapiError(ClassName(), "NewMessage", result);
    }
    // The advise connection is kept by the site.
    site->SetConnection(connection);
    result = persistRaw->Load(static_cast<mapi::IMAPIMessageSite*>(site.get()),
                              message->MapiMessage(), messageStatus, messageFlags);
    if (mapi::Failed(result)) {
      RaiseMapiError(ClassName(), "NewMessage", result);
    }
  } catch (...) {
    // No window will shut the form down: part from it here.
    site->OnShutdown();
    throw;
  }

  result = form->DoVerb(mapi::EXCHIVERB_OPEN, static_cast<mapi::IMAPIViewContext*>(site.get()),
                        Session()->UiParam(), &position);
  if (mapi::Failed(result)) {
    // Asked before the site lets the form go: why the mail program did not open.
    const std::string reason = ProviderReason(form.get(), result);
    // The window never opened, so it will not shut the form down either.
    site->OnShutdown();
    // A user cancelling is reported as sfCancelled and is not raised; every other DoVerb failure
    // raises with the provider's reason.
    if (result == mapi::MAPI_E_USER_CANCEL) {
      return sfCancelled;
    }
    RaiseMapiError("TViDuroMessageSite", "DoVerb", result, reason);
  }
  // The view status the site holds after DoVerb decides whether the window counts as modal.
  return (site->ViewStatus() & mapi::VCSTATUS_MODAL) != 0 ? sfShownModal : sfShown;
}

std::shared_ptr<TViDuroFormMgr> TViDuroSessionImpl::GetFormMgr() {
  // The Simple MAPI check comes before the activity check, so a Simple MAPI session always gets
  // EMAPI_NOT_SUPPORTED.
  if (!Extended()) {
    RaiseNotSupportedBySimpleMapi(ClassName(), "GetFormMgr");
  }
  RequireActive("GetFormMgr");
  mapi::ComPtr<mapi::IMAPIFormMgr> formMgr;
  // The form manager comes from the loaded MAPI library's MAPIOpenFormMgr, opened on this session.
  const mapi::HRESULT result = m_library.MAPIOpenFormMgr()(m_session.get(), formMgr.Receive());
  if (mapi::Failed(result)) {
    RaiseMapiError(ClassName(), "GetFormMgr", result);
  }
  return MakeTracked<TViDuroFormMgr>(std::move(formMgr));
}

}  // namespace qlx::outlook
