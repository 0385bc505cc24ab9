/*
 * Loads raw bytes as a catalog, reads the content type its header declares and looks up a few
 * fixed ids; ECatalogError from any step is swallowed, so only other failures stop the fuzzer.
 */
#include "i18n/mo_catalog.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "i18n/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const qlx::i18n::MoCatalog catalog(std::string(reinterpret_cast<const char*>(data), size),
                                       "fuzz.mo");
    if (const auto type = qlx::i18n::HeaderContentType(catalog.Header())) {
      qlx::i18n::DeclaresUtf8(*type);
    }
    for (const char* id : {"", "Open", "Save", "\xff\xff", "a"}) {
      catalog.Find(id);
    }
  } catch (const qlx::i18n::ECatalogError&) {
  }
  return 0;
}
