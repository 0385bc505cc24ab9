#pragma once

namespace qlx::container::detail {

// What the CPU and the operating system together allow, read once.
struct CpuFeatures {
  bool aes = false;
  bool avx2 = false;
  bool avx512f = false;
  bool vaes = false;
};

const CpuFeatures& DetectCpuFeatures();

}  // namespace qlx::container::detail
