/*
 * Moves between a message's compressed RTF and its plain or HTML body. BodyFromCompressedRtf
 * decodes compressed RTF into HTML or text, SyncRtf uses it to rewrite PR_BODY_W after the RTF has
 * changed, and WrapCompressedRtfStream gives callers a stream that takes uncompressed RTF and, on
 * Commit, writes it in stored form into the underlying stream and commits that.
 */
#include "providers/maildir/rtf_body.h"

#include "mime/charsets.h"
#include "mime/html_text.h"
#include "outlook/mapi/flags.h"
#include "outlook/rtf/compressed_rtf.h"
#include "outlook/rtf/html_rtf.h"
#include "outlook/rtf/rtf_text.h"
#include "platform/utf.h"
#include "providers/maildir/property_stream.h"

namespace qlx::providers::maildir {

RtfBody BodyFromCompressedRtf(const std::string& compressed) {
  RtfBody body;
  try {
    const std::string rtf = outlook::rtf::DecompressRtf(
        std::span(reinterpret_cast<const std::uint8_t*>(compressed.data()), compressed.size()));
    // RTF that encapsulates HTML gives the HTML, converted from its own code page to UTF-8; other
    // RTF gives its text, so at most one of the two is set.
    if (const auto html = outlook::rtf::ReadEncapsulatedHtml(rtf)) {
      body.html = mime::ConvertText(html->html, mime::CharsetFromCodePage(html->codePage),
                                    mime::kCharsetUtf8);
    } else {
      body.text = platform::Utf16ToUtf8(outlook::rtf::RtfToText(rtf));
    }
  } catch (const std::exception&) {
    return {};  // no valid compressed RTF: no body from it
  }
  return body;
}

mapi::HRESULT WrapCompressedRtfStream(mapi::IStream* compressed, mapi::ULONG flags,
                                      mapi::IStream** uncompressed) {
  if (compressed == nullptr || uncompressed == nullptr) {
    return mapi::MAPI_E_INVALID_PARAMETER;
  }
  mapi::ComPtr<mapi::IStream> target(compressed);
  const bool keepUncompressed = (flags & mapi::STORE_UNCOMPRESSED_RTF) != 0;
  auto stream = MakeCom<GatheringStream>(
      mapi::ComPtr<mapi::IUnknown>(compressed), [target, keepUncompressed](const std::string& rtf) {
        // With STORE_UNCOMPRESSED_RTF the RTF is stored in its uncompressed form instead of being
        // compressed.
        const std::vector<std::uint8_t> bytes = keepUncompressed
                                                    ? outlook::rtf::StoreRtfUncompressed(rtf)
                                                    : outlook::rtf::CompressRtf(rtf);
        mapi::ULONG written = 0;
        const mapi::HRESULT result =
            target->Write(bytes.data(), static_cast<mapi::ULONG>(bytes.size()), &written);
        if (mapi::Failed(result)) {
          return result;
        }
        return target->Commit(mapi::STGC_DEFAULT);
      });
  return Hand(stream, uncompressed);
}

mapi::HRESULT SyncRtf(mapi::IMessage* message, mapi::ULONG flags, std::int32_t* updated) {
  if (message == nullptr || updated == nullptr) {
    return mapi::MAPI_E_INVALID_PARAMETER;
  }
  *updated = 0;
  if ((flags & mapi::RTF_SYNC_RTF_CHANGED) == 0) {
    return mapi::S_OK;
  }
  mapi::PropRow values;
  message->GetProps({mapi::PR_RTF_COMPRESSED}, 0, values);
  // A missing property comes back as a PT_ERROR value rather than binary, so checking the type
  // covers absence and failure alike.
  const auto* bytes =
      values.size() == 1 ? std::get_if<mapi::Binary>(&values.front().data) : nullptr;
  if (bytes == nullptr) {
    return mapi::S_OK;
  }
  const RtfBody body = BodyFromCompressedRtf(std::string(bytes->begin(), bytes->end()));
  if (!body.html && !body.text) {
    return mapi::S_OK;
  }
  // An HTML body is reduced to text, since only PR_BODY_W is written.
  const std::string text = body.html ? mime::HtmlToText(*body.html) : *body.text;
  const mapi::HRESULT result =
      message->SetProps({{mapi::PR_BODY_W, platform::Utf8ToUtf16(text)}}, nullptr);
  if (mapi::Failed(result)) {
    return result;
  }
  *updated = 1;
  return mapi::S_OK;
}

}  // namespace qlx::providers::maildir
