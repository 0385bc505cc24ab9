#include <optional>

#include "mime/charset_codecs.h"
#include "mime/charset_iconv.h"
#include "mime/charsets.h"

namespace qlx::mime {

std::string ConvertText(std::string_view text, CharsetId from, CharsetId to) {
  if (from == to) {
    return std::string(text);
  }
  const std::string fromName = CharsetName(from);
  const std::string toName = CharsetName(to);

  std::optional<std::string> ucs2 = detail::IconvConvert(text, "UCS-2BE//IGNORE", fromName);
  if (!ucs2) {
    ucs2 = codecs::ToUcs2(text, from);
  }

  // iconv leaves a UTF-7 run open at the end; a closing "-" forces it shut and is dropped.
  const bool toUtf7 = to == kCharsetUtf7;
  if (toUtf7) {
    *ucs2 += '\0';
    *ucs2 += '-';
  }
  if (std::optional<std::string> converted =
          detail::IconvConvert(*ucs2, toName + "//IGNORE//TRANSLIT", "UCS-2BE")) {
    if (toUtf7 && !converted->empty()) {
      converted->pop_back();
    }
    return std::move(*converted);
  }
  if (toUtf7) {
    ucs2->resize(ucs2->size() - 2);
  }
  return codecs::FromUcs2(*ucs2, to);
}

}  // namespace qlx::mime
