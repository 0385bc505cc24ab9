// Block-loop throughput of every AES implementation this CPU runs: AES-256 decryption of a
// buffer in place, in the 1 MiB pieces the stream framing hands over. Prints MiB per second of
// process CPU time, which other load on the machine does not inflate.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "container/aes/rijndael.h"

namespace {

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qlx::container;
  const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  const int repeats = 5;
  constexpr std::size_t kPiece = 1u << 20;
  std::vector<std::uint8_t> buffer(mib * kPiece);
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    buffer[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
  }
  std::uint8_t key[32];
  for (int i = 0; i < 32; ++i) {
    key[i] = static_cast<std::uint8_t>(i * 7);
  }
  std::printf("%-10s %10s  (AES-256 decrypt, %zu MiB, best of %d)\n", "impl", "MiB/cpu-s", mib,
              repeats);
  for (const AesImplementation implementation : AvailableAesImplementations()) {
    RijndaelContext context;
    InitRijndaelContext(key, 32, TCipherDirection::Decrypt, context, implementation);
    double best = 1e30;
    for (int r = 0; r < repeats; ++r) {
      const auto start = CpuSeconds();
      for (std::size_t offset = 0; offset < buffer.size(); offset += kPiece) {
        CipherBlocks(context, buffer.data() + offset, buffer.data() + offset, kPiece / 16);
      }
      best = std::min(best, CpuSeconds() - start);
    }
    std::printf("%-10s %10.0f\n", AesImplementationName(implementation),
                static_cast<double>(mib) / best);
  }
  return 0;
}
