#include "platform/codepage.h"

#include <langinfo.h>

#include <atomic>

namespace qlx::platform {
namespace {

// The one process-wide setting of this file; 0 means "use the locale".
std::atomic<int> g_systemCodePage{0};

}  // namespace

std::string LocaleCodeset() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset == nullptr ? std::string() : std::string(codeset);
}

void SetSystemCodePage(int codePage) {
  g_systemCodePage.store(codePage);
}

int SystemCodePage() {
  return g_systemCodePage.load();
}

}  // namespace qlx::platform
