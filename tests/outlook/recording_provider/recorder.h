#pragma once

// The state a test shares with the recording provider: every call the provider received, as
// text, and the results the test wants given back.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qlx::outlook::testing {

struct Recorder {
  std::vector<std::string> calls;
  // Result per call name ("MAPIInitialize", "IMAPISession::Logoff"); S_OK when absent.
  std::map<std::string, std::int32_t> results;
  // Objects handed out and not yet released.
  int liveObjects = 0;

  std::int32_t ResultOf(const std::string& name) const {
    const auto found = results.find(name);
    return found == results.end() ? 0 : found->second;
  }
  void Clear() {
    calls.clear();
    results.clear();
  }
};

}  // namespace qlx::outlook::testing

// Exported by the provider next to the MAPI entry points.
extern "C" qlx::outlook::testing::Recorder* RecordingProviderRecorder();
