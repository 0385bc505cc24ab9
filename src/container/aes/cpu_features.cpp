/*
 * Finds out once, through CPUID and XGETBV, which AES-related instruction sets the CPU has and the
 * operating system has enabled. Detect builds the flags, and DetectCpuFeatures caches them in a
 * function-local static, which C++ initializes once even across threads. On builds that are not
 * x86-64, every flag stays false.
 */
#include "container/aes/cpu_features.h"

#if defined(__x86_64__)
#include <cpuid.h>

#include <cstdint>
#endif

namespace qlx::container::detail {
namespace {

#if defined(__x86_64__)
bool Bit(unsigned int reg, int bit) {
  return (reg >> bit) & 1u;
}

// Register state the operating system saves: wide registers are usable only when it does.
std::uint64_t EnabledStates() {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return std::uint64_t{high} << 32 | low;
}

CpuFeatures Detect() {
  CpuFeatures features;
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  // Leaf 1 gives AES in ECX bit 25, OSXSAVE in bit 27 and AVX in bit 28. If the leaf is missing,
  // all flags stay false.
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
    return features;
  }
  features.aes = Bit(ecx, 25);
  const bool osSavesState = Bit(ecx, 27);
  const bool avx = Bit(ecx, 28);
  // XGETBV is executed only when OSXSAVE is set, because the instruction is not available
  // otherwise.
  const std::uint64_t states = osSavesState ? EnabledStates() : 0;
  // XCR0 bits 1 and 2 are SSE and AVX state. 0xE6 adds bits 5 to 7, the AVX-512 opmask and ZMM
  // states.
  const bool ymmSaved = (states & 0x6) == 0x6;
  const bool zmmSaved = (states & 0xE6) == 0xE6;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) {
    return features;
  }
  // Leaf 7 gives AVX2 in EBX bit 5, AVX-512F in EBX bit 16 and VAES in ECX bit 9. Each flag also
  // needs the matching register state to be saved by the operating system.
  features.avx2 = avx && ymmSaved && Bit(ebx, 5);
  features.avx512f = avx && zmmSaved && Bit(ebx, 16);
  features.vaes = avx && ymmSaved && Bit(ecx, 9);
  return features;
}
#else
CpuFeatures Detect() {
  return {};
}
#endif

}  // namespace

const CpuFeatures& DetectCpuFeatures() {
  static const CpuFeatures features = Detect();
  return features;
}

}  // namespace qlx::container::detail
