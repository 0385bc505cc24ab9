/*
 * Converts between UTF-16 text and code-page text, mapping code page numbers to mime charsets. Any
 * number below 1 stands for the system charset.
 */
#include "outlook/layer/code_page_text.h"

#include "mime/charsets.h"
#include "mime/wide_text.h"
#include "platform/codepage.h"

namespace qlx::outlook {

namespace {

constexpr int kUtf8CodePage = 65001;

mime::CharsetId CharsetOf(int codePage) {
  // Code pages 0 and below, negative numbers included, select the system charset.
  return codePage >= 1 ? mime::CharsetFromCodePage(codePage) : mime::SystemCharset();
}

}  // namespace

int EffectiveCodePage(int codePage) {
  if (codePage >= 1) {
    return codePage;
  }
  // Zero means the system code page is not known as a number, so the locale charset is checked
  // next.
  if (const int system = platform::SystemCodePage(); system != 0) {
    return system;
  }
  // Only a UTF-8 locale charset gets a number here. Any other charset without a code page number
  // gives 0.
  return mime::SystemCharset() == mime::kCharsetUtf8 ? kUtf8CodePage : 0;
}

std::string WideToCodePage(std::u16string_view text, int codePage) {
  return mime::WideToCharset(text, CharsetOf(codePage));
}

std::u16string SystemToWideText(std::string_view bytes) {
  return mime::CharsetToWide(bytes, mime::SystemCharset());
}

}  // namespace qlx::outlook
