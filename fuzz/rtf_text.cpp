// The input as an RTF document, plain or carrying HTML, and as HTML that must come back
// unchanged from its RTF encapsulation.
#include "outlook/rtf/rtf_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "outlook/rtf/html_rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace rtf = qlx::outlook::rtf;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  rtf::RtfToText(input);
  rtf::DecapsulateHtmlFromRtf(input);
  const std::string encapsulated = rtf::EncapsulateHtmlInRtf(input, 1252);
  if (rtf::DecapsulateHtmlFromRtf(encapsulated) != input) {
    std::abort();
  }
  rtf::RtfToText(encapsulated);
  return 0;
}
