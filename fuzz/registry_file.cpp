// Arbitrary bytes as both registry files: parsing must skip what it cannot read, and every
// key it made must be walkable.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace {

void Walk(const qlx::platform::RegistryKey& key) {
  for (const std::string& value : key.ValueNames()) {
    key.ReadString(value);
  }
  for (const std::string& name : key.SubKeyNames()) {
    if (const auto sub = key.OpenSubKey(name)) {
      Walk(*sub);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qlx::platform::Registry registry(text, text);
  for (const auto root :
       {qlx::platform::RegistryRoot::LocalMachine, qlx::platform::RegistryRoot::CurrentUser,
        qlx::platform::RegistryRoot::ClassesRoot}) {
    if (const auto key = registry.OpenKey(root, "")) {
      Walk(*key);
    }
  }
  return 0;
}
