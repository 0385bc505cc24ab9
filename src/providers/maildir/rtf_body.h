#pragma once

// The body a compressed RTF property stands for, and the two RTF entry points of the provider:
// a stream that compresses the RTF written into it, and RTFSync, which keeps the plain body in
// step with the RTF for a store that does not keep RTF.

#include <optional>
#include <string>

#include "outlook/mapi/objects.h"

namespace qlx::providers::maildir {

namespace mapi = qlx::outlook::mapi;

struct RtfBody {
  std::optional<std::string> html;  // UTF-8, when the RTF carries HTML
  std::optional<std::string> text;  // UTF-8, otherwise
};

// Nothing when the bytes are no valid compressed RTF.
RtfBody BodyFromCompressedRtf(const std::string& compressed);

// A stream that gathers RTF and, on Commit, writes it compressed (or in the uncompressed form
// with STORE_UNCOMPRESSED_RTF in `flags`) into `compressed` and commits that.
mapi::HRESULT WrapCompressedRtfStream(mapi::IStream* compressed, mapi::ULONG flags,
                                      mapi::IStream** uncompressed);

// With RTF_SYNC_RTF_CHANGED and a PR_RTF_COMPRESSED present, sets PR_BODY_W from the RTF's text
// (or the text of the HTML it carries) and reports `updated` 1; otherwise 0.
mapi::HRESULT SyncRtf(mapi::IMessage* message, mapi::ULONG flags, std::int32_t* updated);

}  // namespace qlx::providers::maildir
