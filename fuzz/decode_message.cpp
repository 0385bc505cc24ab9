// A whole message: header, part tree, and every part decoded twice (transfer decoding
// only, then with conversion into the output charset the first byte picks).
#include <cstddef>
#include <cstdint>
#include <string>

#include "mime/email_addr.h"
#include "mime/message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) {
    return 0;
  }
  using namespace qlx::mime;
  const CharsetId output = data[0] % kCharsetCount;
  TMimeMessage message;
  message.SourceLines() =
      LineList::FromText(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  message.Header().SetCharset(kCharsetUtf8);
  message.DecodeMessage();
  message.RootPart().EndsEarly();
  GetEmailAddr(message.Header().From());
  GetEmailDesc(message.Header().From());
  message.RootPart().SetOnWalkPart([output](TMimePart& part, int) {
    part.TransferDecoded();
    part.DecodePartHeader();
    part.SetOutputCharset(output);
    part.DecodePart();
  });
  message.RootPart().WalkParts();
  return 0;
}
