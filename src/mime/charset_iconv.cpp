#include "mime/charset_iconv.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>

#include "mime/charsets.h"

namespace qlx::mime::detail {
namespace {

// The process-wide switch of SetIconvEnabled.
std::atomic<bool> g_iconvEnabled{true};

const iconv_t kInvalidHandle = reinterpret_cast<iconv_t>(-1);

class IconvHandle {
 public:
  IconvHandle(const std::string& toName, const std::string& fromName)
      : m_handle(iconv_open(toName.c_str(), fromName.c_str())) {}
  ~IconvHandle() {
    if (m_handle != kInvalidHandle) {
      iconv_close(m_handle);
    }
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;

  bool IsOpen() const { return m_handle != kInvalidHandle; }
  iconv_t Get() const { return m_handle; }

 private:
  iconv_t m_handle;
};

bool IconvWorks() {
  static const bool works = IconvHandle("UCS-2BE", "UTF-8").IsOpen();
  return works;
}

// One iconv call on the rest of the input (nullptr input: reset the shift state). Returns
// false when the output buffer was too small.
bool Step(iconv_t handle, const char*& in, std::size_t& inLeft, std::string& out, std::size_t& used,
          bool flush) {
  char* outPtr = out.data() + used;
  std::size_t outLeft = out.size() - used;
  char* inPtr = const_cast<char*>(in);
  const std::size_t result = flush ? iconv(handle, nullptr, nullptr, &outPtr, &outLeft)
                                   : iconv(handle, &inPtr, &inLeft, &outPtr, &outLeft);
  in = inPtr;
  used = out.size() - outLeft;
  return !(result == static_cast<std::size_t>(-1) && errno == E2BIG);
}

}  // namespace

std::optional<std::string> IconvConvert(std::string_view text, const std::string& toName,
                                        const std::string& fromName) {
  if (!IconvAvailable()) {
    return std::nullopt;
  }
  IconvHandle handle(toName, fromName);
  if (!handle.IsOpen()) {
    return std::nullopt;
  }
  std::string out(text.size() * 4 + 16, '\0');
  std::size_t used = 0;
  const char* in = text.data();
  std::size_t inLeft = text.size();
  while (inLeft > 0) {
    errno = 0;
    const std::size_t before = inLeft;
    if (!Step(handle.Get(), in, inLeft, out, used, false)) {
      out.resize(out.size() * 2);
      continue;
    }
    if (inLeft == 0 || errno == EINVAL) {
      break;  // done, or a sequence cut short by the end of the text
    }
    if (inLeft == before) {
      // Rejected input that "//IGNORE" did not skip: skip one byte so the loop ends.
      ++in;
      --inLeft;
    }
  }
  while (!Step(handle.Get(), in, inLeft, out, used, true)) {
    out.resize(out.size() * 2);
  }
  out.resize(used);
  return out;
}

}  // namespace qlx::mime::detail

namespace qlx::mime {

void SetIconvEnabled(bool enabled) {
  detail::g_iconvEnabled.store(enabled);
}

bool IconvAvailable() {
  return detail::g_iconvEnabled.load() && detail::IconvWorks();
}

}  // namespace qlx::mime
