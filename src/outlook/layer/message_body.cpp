// IViDuroMessage::SetBody: the body in the properties the store's capabilities ask for.

#include <optional>
#include <string>
#include <string_view>

#include "mime/html_text.h"
#include "outlook/layer/code_page_text.h"
#include "outlook/layer/errors.h"
#include "outlook/layer/mapi_library.h"
#include "outlook/layer/message.h"
#include "outlook/layer/msg_store.h"
#include "outlook/layer/outlook_settings.h"
#include "outlook/layer/prop_item.h"
#include "outlook/layer/property_stream.h"
#include "outlook/layer/session.h"
#include "outlook/mapi/flags.h"
#include "outlook/rtf/html_rtf.h"
#include "outlook/rtf/rtf_text.h"
#include "platform/utf.h"

namespace qlx::outlook {

namespace {

constexpr std::int32_t kCorruptDataCode = static_cast<std::int32_t>(0x80040011);
constexpr std::int32_t kInternetEncodingHtml = 0x00160000;

// The body properties an empty body removes. PR_HTML shares its property with PR_BODY_HTML and
// goes with it, so that no HTML of an earlier body is left behind.
constexpr mapi::PropTag kBodyTags[] = {mapi::PR_BODY, mapi::PR_BODY_W, mapi::PR_RTF_COMPRESSED,
                                       mapi::PR_BODY_HTML, mapi::PR_HTML};

// Gives the value stored in PR_MSG_EDITOR_FORMAT: 3 for RTF, 2 for HTML, and 1 for plain text or
// any value outside the enum.
std::int32_t EditorFormat(TMessageFormat format) {
  switch (format) {
    case mfRTF:
      return 3;
    case mfHTML:
      return 2;
    case mfPlainText:
      break;
  }
  return 1;
}

// Leading characters up to U+0020 (spaces and controls) are skipped, then the next five characters
// are compared with {\rtf, ignoring ASCII case. So "  {\RTF1" counts as RTF, while "{\rt" is too
// short and does not.
bool StartsWithRtf(std::u16string_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] <= u' ') {
    ++at;
  }
  constexpr std::u16string_view kRtfStart = u"{\\rtf";
  // at never exceeds size, so this subtraction cannot wrap.
  if (text.size() - at < kRtfStart.size()) {
    return false;
  }
  for (std::size_t i = 0; i < kRtfStart.size(); ++i) {
    char16_t c = text[at + i];
    if (c >= u'A' && c <= u'Z') {
      c = static_cast<char16_t>(c + (u'a' - u'A'));
    }
    if (c != kRtfStart[i]) {
      return false;
    }
  }
  return true;
}

// Each unit is written low byte first, so U+00E9 becomes the bytes E9 00 and the result is always
// twice the text's length.
std::string Utf16LeBytes(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// Plain text with CR LF line ends, as the message's other text properties have them.
std::u16string HtmlToPlainText(std::u16string_view html) {
  const std::u16string text = platform::Utf8ToUtf16(mime::HtmlToText(platform::Utf16ToUtf8(html)));
  std::u16string crlf;
  // The extra sixteenth leaves room for one added CR per sixteen characters; more line ends only
  // cost a reallocation.
  crlf.reserve(text.size() + text.size() / 16);
  for (const char16_t c : text) {
    if (c == u'\n') {
      crlf.push_back(u'\r');
    }
    crlf.push_back(c);
  }
  return crlf;
}

// What the store, the session and the installed Outlook allow for one SetBody.
struct BodyTarget {
  // codePage stays 0 when the message has no integer PR_INTERNET_CPID, and mask stays 0, meaning
  // no capabilities, when the message has no store.
  int codePage = 0;
  mapi::ULONG mask = 0;
  int outlookVersion = 0;
  bool unicode = false;
  bool htmlBinary = false;

  bool Has(mapi::ULONG capability) const { return (mask & capability) != 0; }
  // The text as the store gets it: UTF-16 when Unicode, else in the message's code page.
  std::string Bytes(std::u16string_view text) const {
    return unicode ? Utf16LeBytes(text) : WideToCodePage(text, codePage);
  }
};

class BodyWriter {
 public:
  BodyWriter(IViDuroMessage& message, const BodyTarget& target)
      : m_message(message), m_target(target) {}

  // Writes the whole byte string in blocks into the property's stream, creating it if needed, and
  // commits with STGC_OVERWRITE. Used for the plain and HTML bodies.
  void WriteStream(mapi::PropTag tag, std::string_view bytes) {
    // The item marks the property as written, so an empty body later removes it.
    m_message.PropByName(tag);
    const mapi::ComPtr<mapi::IStream> stream =
        m_message.OpenPropertyStream(tag, mapi::MAPI_CREATE | mapi::MAPI_MODIFY);
    WriteStreamBlocks(*stream.get(), bytes, m_message.ClassName());
    CommitStream(*stream.get(), mapi::STGC_OVERWRITE, m_message.ClassName());
  }

  // The RTF goes through the provider's compressing wrapper into PR_RTF_COMPRESSED.
  void WriteCompressedRtf(std::string_view rtf) {
    m_message.PropByName(mapi::PR_RTF_COMPRESSED);
    const mapi::ComPtr<mapi::IStream> compressed = m_message.OpenPropertyStream(
        mapi::PR_RTF_COMPRESSED, mapi::MAPI_CREATE | mapi::MAPI_MODIFY);
    // The store's uncompressed-RTF capability is passed on to the wrapper as a flag.
    mapi::ULONG flags = mapi::MAPI_MODIFY;
    if (m_target.Has(mapi::STORE_UNCOMPRESSED_RTF)) {
      flags |= mapi::STORE_UNCOMPRESSED_RTF;
    }
    mapi::IStream* wrapping = nullptr;
    const mapi::HRESULT result = m_message.Session()->Library().WrapCompressedRTFStream()(
        compressed.get(), flags, &wrapping);
    if (mapi::Failed(result)) {
      RaiseMapiError(m_message.ClassName(), "WrapCompressedRTFStream", result);
    }
    const auto uncompressed = mapi::ComPtr<mapi::IStream>::Attach(wrapping);
    // A success code that hands back no stream is still treated as a failure.
    if (!uncompressed) {
      RaiseMapiError(m_message.ClassName(), "WrapCompressedRTFStream", mapi::MAPI_E_CALL_FAILED);
    }
    // The wrapper is committed before the underlying PR_RTF_COMPRESSED stream, so the compressed
    // bytes reach that stream before it is committed itself.
    WriteStreamBlocks(*uncompressed.get(), rtf, m_message.ClassName());
    CommitStream(*uncompressed.get(), mapi::STGC_OVERWRITE, m_message.ClassName());
    CommitStream(*compressed.get(), mapi::STGC_OVERWRITE, m_message.ClassName());
  }

  // RTFSync; true when it reports that it changed the message.
  bool Sync(mapi::ULONG flags) {
    std::int32_t updated = 0;
    const mapi::HRESULT result =
        m_message.Session()->Library().RTFSync()(m_message.MapiMessage(), flags, &updated);
    if (mapi::Failed(result)) {
      RaiseMapiError(m_message.ClassName(), "RTFSync", result);
    }
    return updated != 0;
  }

  // Saves only when RTFSync reports a change, so a sync that altered nothing costs no save.
  void SyncAndSave(mapi::ULONG flags) {
    if (Sync(flags)) {
      m_message.SaveProps(mapi::KEEP_OPEN_READWRITE);
    }
  }

 private:
  IViDuroMessage& m_message;
  const BodyTarget& m_target;
};

}  // namespace

void IViDuroMessage::SetBody(const std::u16string& text, TMessageFormat format) {
  // An empty text deletes only those body properties that already have an item in PropItems. It
  // returns without setting the body format or writing anything.
  if (text.empty()) {
    for (const mapi::PropTag tag : kBodyTags) {
      for (const std::shared_ptr<TViDuroPropItem>& item : PropItems()) {
        if (item->Tag() == tag) {
          DeleteProp(tag);
          break;
        }
      }
    }
    return;
  }
  SetBodyFormat(format);

  // The capabilities are gathered once, and every choice below reads only this struct.
  BodyTarget target;
  if (const std::optional<mapi::PropValue> cpid = ReadProp(mapi::PR_INTERNET_CPID)) {
    if (const auto* value = std::get_if<std::int32_t>(&cpid->data)) {
      target.codePage = *value;
    }
  }
  if (const std::shared_ptr<TViDuroMsgStore> store = Store()) {
    target.mask = store->SupportMask();
  }
  const platform::Registry registry =
      platform::Registry::Load(Session()->Component().RegistryFiles());
  target.outlookVersion = InstalledOutlookMajorVersion(registry);
  // Text goes out as UTF-16 only when the session asks for Unicode and the store accepts it.
  // htmlBinary also holds for an installed major version of 11 or later, even on a store without
  // Unicode support.
  target.unicode = Session()->UseUnicode() && target.Has(mapi::STORE_UNICODE_OK);
  target.htmlBinary = target.outlookVersion >= 11 || target.Has(mapi::STORE_UNICODE_OK);

  // An RTF text given with another format is refused here, after SetBodyFormat but before any body
  // property is written.
  if (StartsWithRtf(text) && format != mfRTF) {
    throw EMAPI_CORRUPT_DATA(format == mfHTML
                                 ? "The specified messageformat is mfHTML, but an RTF message "
                                   "was supplied"
                                 : "The specified messageformat is mfPlainText, but an RTF "
                                   "message was supplied",
                             kCorruptDataCode);
  }

  PropByName(mapi::PR_MSG_EDITOR_FORMAT)->SetAsInteger(EditorFormat(format));
  if (format == mfHTML) {
    PropByName(mapi::PR_SEND_INTERNET_ENCODING)->SetAsInteger(kInternetEncodingHtml);
    PropByName(mapi::PR_INETMAIL_OVERRIDE_FORMAT)->SetAsInteger(1);
  }

  const bool rtfOk = target.Has(mapi::STORE_RTF_OK);
  // RTF is written for every RTF body, but for HTML only when the store gets neither Unicode text
  // nor binary HTML. For example, an HTML body with major version 10 on a store without
  // STORE_UNICODE_OK is wrapped in RTF.
  const bool writeRtf =
      format == mfRTF || (format == mfHTML && !target.unicode && !target.htmlBinary);
  std::string rtf;
  std::u16string plainText;
  switch (format) {
    case mfHTML:
      if (writeRtf) {
        // The HTML is encapsulated as 8-bit text in the message's code page, with the effective
        // code page passed alongside.
        rtf = rtf::EncapsulateHtmlInRtf(WideToCodePage(text, target.codePage),
                                        EffectiveCodePage(target.codePage));
      }
      plainText = HtmlToPlainText(text);
      break;
    case mfRTF:
      // RTF is 8-bit text whatever the store takes.
      rtf = WideToCodePage(text, target.codePage);
      plainText = rtf::RtfToText(rtf);
      break;
    case mfPlainText:
      plainText = text;
      break;
  }

  // Write order is RTF, then plain text, then HTML, and each RTFSync runs right after the form it
  // follows has been written.
  BodyWriter writer(*this, target);
  if (writeRtf) {
    writer.WriteCompressedRtf(rtf);
    // Without STORE_RTF_OK, RTFSync is asked to bring the message in line with the new RTF, and
    // the message is saved if it changed anything.
    if (!rtfOk) {
      writer.SyncAndSave(mapi::RTF_SYNC_RTF_CHANGED);
    }
  }
  // Plain text is written for every plain body, for RTF when the store lacks STORE_RTF_OK, and for
  // HTML when the store has neither RTF nor Unicode support. PR_BODY_W is chosen only when the
  // text goes out as UTF-16.
  const bool writePlain = format == mfPlainText || (format == mfRTF && !rtfOk) ||
                          (format == mfHTML && !rtfOk && !target.Has(mapi::STORE_UNICODE_OK));
  if (writePlain) {
    writer.WriteStream(target.unicode ? mapi::PR_BODY_W : mapi::PR_BODY, target.Bytes(plainText));
    if (!rtfOk) {
      // A plain body reports only a body change, while an RTF or HTML body reports both RTF and
      // body changes.
      writer.SyncAndSave(format == mfPlainText
                             ? mapi::RTF_SYNC_BODY_CHANGED
                             : mapi::RTF_SYNC_RTF_CHANGED | mapi::RTF_SYNC_BODY_CHANGED);
    }
  }
  // For HTML on a store without STORE_RTF_OK, RTFSync runs once more with only the body flag.
  if (format == mfHTML && !rtfOk) {
    writer.Sync(mapi::RTF_SYNC_BODY_CHANGED);
  }
  // With htmlBinary, the HTML goes to PR_HTML. Otherwise it goes to PR_BODY_HTML, but only when
  // OutlookMailSupport reports 0 for the installed version. The bytes are UTF-8 when Unicode is in
  // use, else in the message's code page.
  if (format == mfHTML &&
      (target.htmlBinary || OutlookMailSupport(registry, target.outlookVersion) == 0)) {
    writer.WriteStream(
        target.htmlBinary ? mapi::PR_HTML : mapi::PR_BODY_HTML,
        target.unicode ? platform::Utf16ToUtf8(text) : WideToCodePage(text, target.codePage));
  }
}

}  // namespace qlx::outlook
