// Recipient texts from a message's To and Cc headers: first byte bit 0 resolve, bit 1 Cc; the
// rest is UTF-16LE, unpaired surrogates and all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "outlook/layer/errors.h"
#include "outlook/layer/message.h"
#include "outlook/mapi/flags.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace outlook = qlx::outlook;
  if (size < 1) {
    return 0;
  }
  std::u16string text;
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  // No session is needed to buffer rows.
  outlook::TIpmNoteMessage message(nullptr, nullptr, nullptr);
  const auto type = (data[0] & 2) != 0 ? qlx::outlook::mapi::MAPI_CC : qlx::outlook::mapi::MAPI_TO;
  try {
    message.AddRecipients(text, type, (data[0] & 1) != 0);
  } catch (const outlook::EViDuroException&) {
  }
  for (const auto& row : message.Recipients()) {
    // Every row names its type, its display name and its address type.
    if (row.size() < 3 || row[0].tag != qlx::outlook::mapi::PR_RECIPIENT_TYPE) {
      std::abort();
    }
  }
  return 0;
}
