#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qlx::platform::Registry registry(text, text);
  for (const auto root :
       {qlx::platform::RegistryRoot::LocalMachine, qlx::platform::RegistryRoot::ClassesRoot}) {
    if (const auto key = registry.OpenKey(root, "")) {
      for (const auto& name : key->SubKeyNames()) {
        if (const auto sub = key->OpenSubKey(name)) {
          for (const auto& value : sub->ValueNames()) {
            sub->ReadString(value);
          }
        }
      }
    }
  }
  return 0;
}
